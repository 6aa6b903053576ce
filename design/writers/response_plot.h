// The picture of a design's response, drawn by svg_plot.h: the insertion
// loss of the exact circuit, of the values as printed on the sheet and, with
// --series, of the standard-value circuit, under the requirement's mask.
//
// The curves and their spans are the report's (design/report/
// response_curves.h, which says how they are sampled); here they are laid
// out under the title, the legend's labels and the mask.
//
// With --tolerance the kept trials of the yield (the first 50, tuned with
// --tuned) are drawn faintly behind, and a row of two histograms shows the
// largest pass-band loss (with a finite Q its flatness) and the smallest
// stop-band loss of every trial against the ripple and the guarantee, as
// drawn and, with --tuned, a second row the same of the tuned trials, each
// histogram binned over its own losses. With a finite Q the mask's ripple
// lies above the exact circuit's reference loss. Each circuit's group delay
// and return loss over the pass band are drawn in panels of their own.
#ifndef FILTERCALC_DESIGN_WRITERS_RESPONSE_PLOT_H_
#define FILTERCALC_DESIGN_WRITERS_RESPONSE_PLOT_H_

#include "design/report/design_report.h"
#include "design/writers/svg_plot.h"

namespace filtercalc {

// The report must hold its curves (made with a plot asked for).
ResponsePlot responsePlotOf(const DesignReport& report);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_RESPONSE_PLOT_H_
