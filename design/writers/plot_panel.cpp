#include "design/writers/plot_panel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace filtercalc {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

PlotPanel makePanel(int number, std::string subtitle, const PlotArea& area, FrequencyScale scale,
                    FrequencySpan span, double wantedBottomDb, int dbTickCount,
                    int frequencyTickCount, double wantedTopDb, double unitMegahertz) {
  const RoundStep dbStep = roundStepAtLeast((wantedBottomDb - wantedTopDb) / dbTickCount);
  const double bottomDb = roundUpToStep(wantedBottomDb, dbStep);
  const double topDb = wantedTopDb == 0.0 ? 0.0 : -roundUpToStep(-wantedTopDb, dbStep);
  const double low = span.lowMegahertz / unitMegahertz;
  const double high = span.highMegahertz / unitMegahertz;
  std::vector<AxisTick> frequencyTicks = scale == FrequencyScale::kLogarithmic
                                             ? logarithmicTicks(low, high, frequencyTickCount)
                                             : linearTicks(low, high, frequencyTickCount);
  if (unitMegahertz != 1.0) {
    for (AxisTick& tick : frequencyTicks) tick.value *= unitMegahertz;
  }
  PlotPanel panel{number,
                  std::move(subtitle),
                  area,
                  scale,
                  span,
                  bottomDb,
                  std::move(frequencyTicks),
                  ticksOfStep(topDb, bottomDb, dbStep),
                  topDb};
  return panel;
}

FrequencyUnit frequencyUnitOf(FrequencySpan span) {
  constexpr FrequencyUnit kUnits[] = {{1e3, "GHz"}, {1.0, "MHz"}, {1e-3, "kHz"}, {1e-6, "Hz"}};
  for (const FrequencyUnit& unit : kUnits) {
    if (span.highMegahertz >= unit.megahertz) return unit;
  }
  return kUnits[std::size(kUnits) - 1];
}

DelayAxis delayAxisOf(const std::vector<DelayCurve>& delays) {
  double low = kInfinity, high = -kInfinity;
  for (const DelayCurve& curve : delays) {
    for (const ResponsePoint& point : curve.points) {
      if (!std::isfinite(point.lossDb)) continue;
      low = std::min(low, point.lossDb);
      high = std::max(high, point.lossDb);
    }
  }
  if (!(low <= high)) low = 0, high = 1e-9;
  const double pad = std::max((high - low) * 0.1, std::max(std::fabs(high), 1e-15) * 0.02);
  low = std::max(0.0, low - pad);
  high += pad;
  constexpr struct {
    double unit;
    const char* name;
  } kUnits[] = {{1e-12, "ps"}, {1e-9, "ns"}, {1e-6, "us"}, {1e-3, "ms"}, {1.0, "s"}};
  size_t u = 0;
  while (u + 1 < std::size(kUnits) && high >= 1000 * kUnits[u].unit) ++u;
  return {high, low, kUnits[u].unit, kUnits[u].name};
}

PlotPanel makeDelayPanel(int number, const PlotArea& area, FrequencyScale scale, FrequencySpan span,
                         const DelayAxis& axis, int tickCount, int frequencyTickCount,
                         double unitMegahertz) {
  PlotPanel panel = makePanel(number, "Group delay in the pass band", area, scale, span, 1.0,
                              tickCount, frequencyTickCount, 0.0, unitMegahertz);
  // Delays in the labels' unit, round steps between the axis's ends.
  const double lowUnits = axis.bottom / axis.unit, highUnits = axis.top / axis.unit;
  const RoundStep step = roundStepAtLeast((highUnits - lowUnits) / tickCount);
  panel.bottomDb = highUnits - lowUnits;
  panel.dbTicks.clear();
  for (const AxisTick& tick : ticksOfStep(std::ceil(lowUnits / step.value()) * step.value(),
                                      highUnits, step)) {
    if (tick.value < lowUnits || tick.value > highUnits) continue;
    panel.dbTicks.push_back({highUnits - tick.value, tick.label});
  }
  return panel;
}

std::vector<std::vector<PlotPoint>> placeCurve(const std::vector<ResponsePoint>& points,
                                               const PlotPanel& panel) {
  const double width = panel.area.right - panel.area.left;
  std::vector<std::vector<PlotPoint>> runs(1);
  for (const ResponsePoint& point : points) {
    const bool placeable = !std::isnan(point.lossDb) && std::isfinite(point.megahertz) &&
                           (panel.scale == FrequencyScale::kLinear || point.megahertz > 0);
    if (!placeable) {
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    const double lossDb = std::clamp(point.lossDb, 0.0, panel.bottomDb * 4);
    const double x = std::clamp(panel.x(point.megahertz), panel.area.left - 4 * width,
                                panel.area.right + 4 * width);
    runs.back().push_back({x, panel.y(lossDb)});
  }
  std::vector<std::vector<PlotPoint>> pieces;
  for (const auto& run : runs) {
    for (auto& piece : clipPolyline(run, panel.area)) pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace filtercalc
