// The picture of a filter's response: insertion loss in dB against
// frequency as an SVG 1.1 document, in panels one above the other. The
// frequencies are given in MHz and the axes labelled in Hz, kHz, MHz or
// GHz, whichever the full span's upper end is at least 1 of.
//
// The upper panel shows the whole response over the span the caller
// chooses, from 0 dB at the top down to about one and a half times the
// guaranteed attenuation; the lower one zooms into the pass band at the
// scale of the ripple (0 dB to 1.6 to 2 times the ripple). Loss grows
// downwards, so the pass band lies high and the stop band low, as on the
// calculator's sheets. Both panels draw the requirement as a mask: shaded
// where the response must not go, that is below the ripple limit over the
// pass bands and above the guarantee over the stop bands.
//
// The frequency axis is logarithmic (for low-pass and high-pass filters) or
// linear (for band-pass and band-reject filters, around the centre). Ticks
// fall on round values: multiples of 1, 2 or 5 times a power of ten on
// linear axes, and 1, 2 and 5 in every decade on logarithmic ones (with
// unlabelled grid lines at the other integers), or 1-2-5 steps on a
// logarithmic axis that spans too little of a decade for that.
//
// With parts of a finite Q the pass band is judged by its flatness about
// its loss: the zoom is then drawn from a little above the reference loss
// the mask gives, and the mask's ripple lies above that loss.
//
// A third panel may show the group delay over the same span as the zoom,
// and a fourth the return loss, each curve in the colour and style of its
// loss curve.
//
// Behind the curves a plot may hold a bundle of many more (the trials of a
// tolerance yield), thin and faint, under one entry of the legend. Below
// the two panels it may hold a row of histograms of a loss over those
// trials (count per bin of dB, the bins a round width on round values), two
// to a row,
// each with the requirement's limit drawn as a line and the side of it that
// misses shaded as the mask is. A histogram's first series is drawn as
// filled bars, any further one as an outline over them, so that two ways
// of building the same trials can be compared; an infinite loss lies off
// every axis and is counted in the histogram's title instead.
//
// Curves are clipped to the plot area twice: by an SVG clipPath, and by
// cutting each polyline where it leaves the area, so that every point
// written lies inside. Loss above the bottom of a panel (a stop band of
// 100 dB or more, an infinite loss at a transmission zero) leaves the panel
// and comes back; a loss a rounding error below 0 dB is drawn at the top.
#ifndef FILTERCALC_DESIGN_WRITERS_SVG_PLOT_H_
#define FILTERCALC_DESIGN_WRITERS_SVG_PLOT_H_

#include <optional>
#include <string>

#include "design/writers/plot_model.h"

namespace filtercalc {

// The mask of a kind: LPF pass band [0, pass edge] and stop band [stop
// edge, infinity); HPF the other way round; BPF pass band between the pass
// edges and stop bands below the lower and above the upper stop edge; BRF
// pass bands below the lower and above the upper pass edge and the stop
// band between the stop edges.
RequirementMask requirementMask(ResponseKind kind, double rippleDb, double guaranteeDb,
                                const MaskEdges& edges);

// The SVG document, or nullopt with `error` set to one line saying what
// cannot be drawn: a span that is empty, not finite or (on a logarithmic
// axis) not above 0, a ripple or guarantee that is not positive or above
// 1e6 dB, a mask band whose low end is not below its high end, a histogram
// without series or whose limit is not finite.
std::optional<std::string> responsePlotSvg(const ResponsePlot& plot, std::string& error);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_SVG_PLOT_H_
