#include "design/writers/polyline_clipping.h"

#include <algorithm>

namespace filtercalc {

// The part of the segment a-b inside the rectangle, as the parameters
// t0 <= t1 along it (Liang and Barsky's algorithm); false if none.
bool clipSegment(PlotPoint a, PlotPoint b, const PlotArea& area, double& t0, double& t1) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x - area.left, area.right - a.x, a.y - area.top, area.bottom - a.y};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to this edge and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}


namespace {

PlotPoint along(PlotPoint a, PlotPoint b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

}  // namespace

// A polyline cut into the pieces that lie inside the area.
std::vector<std::vector<PlotPoint>> clipPolyline(const std::vector<PlotPoint>& line,
                                             const PlotArea& area) {
  std::vector<std::vector<PlotPoint>> pieces;
  bool continuing = false;  // the last piece ends at the start of this segment
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    double t0 = 0;
    double t1 = 0;
    if (!clipSegment(line[i], line[i + 1], area, t0, t1)) {
      continuing = false;
      continue;
    }
    if (!continuing || t0 > 0) pieces.push_back({along(line[i], line[i + 1], t0)});
    pieces.back().push_back(along(line[i], line[i + 1], t1));
    continuing = t1 == 1;
  }
  return pieces;
}

}  // namespace filtercalc
