// The layout of a histogram of a loss over the trials: its bins (count per
// bin of dB, a round width on round values), the counts of each series and
// its axes. The bins cover every finite loss of every series and the
// limit, on a round width aligned to its multiples, about forty of them;
// the count axis rises to a whole round count at or above the fullest bin.
// An infinite loss lies off every axis and is counted apart.
#ifndef FILTERCALC_DESIGN_WRITERS_HISTOGRAM_LAYOUT_H_
#define FILTERCALC_DESIGN_WRITERS_HISTOGRAM_LAYOUT_H_

#include <vector>

#include "design/writers/axis_ticks.h"
#include "design/writers/plot_model.h"
#include "design/writers/polyline_clipping.h"

namespace filtercalc {

struct HistogramLayout {
  int number;  // 1, 2, ... from the left
  PlotArea area;
  double lowDb;  // the first bin's lower edge
  double binDb;  // every bin's width
  int bins;
  double topCount;  // the count at the top of the area
  std::vector<AxisTick> dbTicks;
  std::vector<AxisTick> countTicks;
  std::vector<std::vector<int>> counts;  // per series, per bin
  int offAxis = 0;                       // losses of the first series that are not finite

  double x(double db) const {
    return area.left + (area.right - area.left) * (db - lowDb) / (bins * binDb);
  }
  double y(double count) const {
    return area.bottom - (area.bottom - area.top) * count / topCount;
  }
};

HistogramLayout layOutHistogram(const LossHistogram& histogram, int number, const PlotArea& area);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_HISTOGRAM_LAYOUT_H_
