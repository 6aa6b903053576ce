// Lines cut to a plot's area, so that every point an SVG document writes
// lies inside it: a segment by Liang and Barsky's parametric clipping
// (Y.-D. Liang and B. A. Barsky, "A new concept and method for line
// clipping", ACM Transactions on Graphics 3(1), 1984), a polyline as the
// pieces of its segments that lie inside, joined where they meet.
#ifndef FILTERCALC_DESIGN_WRITERS_POLYLINE_CLIPPING_H_
#define FILTERCALC_DESIGN_WRITERS_POLYLINE_CLIPPING_H_

#include <algorithm>
#include <vector>

namespace filtercalc {

struct PlotPoint {
  double x;
  double y;
};

// A rectangle of the picture, y growing downwards.
struct PlotArea {
  double left;
  double top;
  double right;
  double bottom;
  bool contains(PlotPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  PlotPoint clamp(PlotPoint p) const {
    return {std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)};
  }
};

// The part of the segment a-b inside the area, as the parameters t0 <= t1
// along it (a + t (b - a)); false if none.
bool clipSegment(PlotPoint a, PlotPoint b, const PlotArea& area, double& t0, double& t1);

// A polyline cut into the pieces that lie inside the area.
std::vector<std::vector<PlotPoint>> clipPolyline(const std::vector<PlotPoint>& line,
                                                 const PlotArea& area);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_POLYLINE_CLIPPING_H_
