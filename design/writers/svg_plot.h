// The picture of a filter's response: insertion loss in dB against
// frequency in MHz as an SVG 1.1 document, in panels one above the other.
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
// A third panel may show the group delay over the same span as the zoom,
// each curve in the colour and style of its loss curve.
//
// Behind the curves a plot may hold a bundle of many more (the trials of a
// tolerance yield), thin and faint, under one entry of the legend. Below
// the two panels it may hold a row of histograms of a loss over those
// trials (count per bin of dB, the bins a round width on round values),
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
#include <vector>

namespace filtercalc {

enum class FrequencyScale { kLogarithmic, kLinear };

enum class LineStyle { kSolid, kDashed, kDotted };

// A range of frequencies in MHz. In a mask, 0 and infinity stand for the
// open ends of a low-pass pass band or a high-pass stop band.
struct FrequencySpan {
  double lowMegahertz;
  double highMegahertz;
};

struct ResponsePoint {
  double megahertz;
  double lossDb;  // insertion loss, positive; +infinity at a transmission zero
};

struct ResponseCurve {
  std::string label;                  // shown in the legend
  std::vector<ResponsePoint> points;  // in order of frequency; a NaN loss breaks the line
  std::string colour;                 // an SVG colour ("#1f4e9c", "black"); empty: a default
  LineStyle style = LineStyle::kSolid;
};

// What the filter must do: at most rippleDb of loss over each pass band and
// at least guaranteeDb from each stop edge on.
struct RequirementMask {
  double rippleDb = 0;
  std::vector<FrequencySpan> passBands;
  double guaranteeDb = 0;
  std::vector<FrequencySpan> stopBands;
};

// Many curves of one kind, drawn thin and faint behind the others.
struct CurveBundle {
  std::string label;  // shown once in the legend
  std::vector<std::vector<ResponsePoint>> curves;
  std::string colour;  // empty: a default grey
};

// One set of losses in a histogram.
struct HistogramSeries {
  std::string label;             // shown in the legend when a histogram has several
  std::vector<double> lossesDb;  // one per trial, in any order
  std::string colour;            // empty: a default
};

struct LossHistogram {
  std::string title;  // "Largest loss in the pass band"
  std::vector<HistogramSeries> series;
  double limitDb = 0;          // the requirement's limit on this loss
  bool missesAbove = true;     // a loss above the limit misses (else one below it)
};

// The group delay of one of the plot's curves over the pass band: points
// of (MHz, seconds), a NaN breaking the line (outside the pass bands).
struct DelayCurve {
  size_t curve;  // the index of the loss curve it belongs to: its colour and style
  std::vector<ResponsePoint> points;  // lossDb holds the delay in seconds
};

struct ResponsePlot {
  std::string title;
  FrequencyScale scale = FrequencyScale::kLinear;  // of both panels
  FrequencySpan fullSpan{};                        // upper panel
  FrequencySpan passBandSpan{};                    // lower panel, the zoom
  std::vector<ResponseCurve> curves;
  RequirementMask mask;
  std::optional<CurveBundle> bundle;       // behind the curves in both panels
  std::vector<LossHistogram> histograms;  // side by side in a row below the panels
  // A third panel below the two, over the pass band's span: the group
  // delay, on a linear axis from a little below the smallest to a little
  // above the largest value shown.
  std::vector<DelayCurve> delays;
};

enum class ResponseKind { kLowPass, kHighPass, kBandPass, kBandReject };

// The edges the user gave, in MHz. Low-pass and high-pass filters have one
// pass edge and one stop edge (the lower fields); band filters two of each.
struct MaskEdges {
  double lowerPassMegahertz;
  double upperPassMegahertz;
  double lowerStopMegahertz;
  double upperStopMegahertz;
};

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
