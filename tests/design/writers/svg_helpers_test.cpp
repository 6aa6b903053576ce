// The SVG plot's helpers on their own: the axes' ticks, the clipping of
// lines to a plot area, the panels and the histogram layout. Each against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "design/writers/axis_ticks.h"
#include "design/writers/histogram_layout.h"
#include "design/writers/plot_panel.h"
#include "design/writers/polyline_clipping.h"

namespace {

using namespace filtercalc;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::vector<std::string> labelsOf(const std::vector<AxisTick>& ticks) {
  std::vector<std::string> labels;
  for (const AxisTick& tick : ticks) labels.push_back(tick.label);
  return labels;
}

TEST(AxisTicks, RoundStepsAndLinearTicks) {
  const struct {
    double wanted;
    int multiplier, exponent;
  } steps[] = {{0.7, 1, 0}, {1.0, 1, 0}, {1.3, 2, 0}, {2.1, 5, 0}, {6, 1, 1}, {0.03, 5, -2}};
  for (const auto& s : steps) {
    const RoundStep step = roundStepAtLeast(s.wanted);
    EXPECT_EQ(step.multiplier, s.multiplier) << s.wanted;
    EXPECT_EQ(step.exponent, s.exponent) << s.wanted;
  }
  EXPECT_DOUBLE_EQ(roundUpToStep(61.0, {2, 1}), 80.0);
  EXPECT_DOUBLE_EQ(roundUpToStep(60.0, {2, 1}), 60.0);
  // 1.7 MHz in about 8 steps: 0.2125 rounds up to 0.5.
  EXPECT_EQ(labelsOf(linearTicks(9.2, 10.9, 8)),
            (std::vector<std::string>{"9.5", "10", "10.5"}));
  EXPECT_EQ(labelsOf(linearTicks(9.2, 10.9, 9)),
            (std::vector<std::string>{"9.2", "9.4", "9.6", "9.8", "10", "10.2", "10.4", "10.6",
                                      "10.8"}));
  // Labels are exact where the float products are not (0.1 * 3).
  EXPECT_EQ(labelsOf(linearTicks(0.0, 0.5, 5)),
            (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5"}));
}

TEST(AxisTicks, LogarithmicTicksLabelOneTwoAndFiveOrFallBack) {
  // Two decades: every integer a grid line, 1, 2 and 5 labelled.
  const std::vector<AxisTick> ticks = logarithmicTicks(1.0, 100.0, 8);
  ASSERT_EQ(ticks.size(), 19u);
  EXPECT_EQ(ticks[0].label, "1");
  EXPECT_EQ(ticks[1].label, "2");
  EXPECT_EQ(ticks[2].label, "");
  EXPECT_EQ(ticks[4].label, "5");
  EXPECT_EQ(ticks[18].label, "100");
  // Six decades: the powers of ten only.
  for (const AxisTick& tick : logarithmicTicks(1e-3, 1e3, 8)) {
    const double exponent = std::log10(tick.value);
    EXPECT_EQ(!tick.label.empty(), std::fabs(exponent - std::round(exponent)) < 1e-12)
        << tick.value;
  }
  // Within a decade too narrow for three labels: linear 1-2-5 steps.
  EXPECT_EQ(labelsOf(logarithmicTicks(10.5, 11.5, 5)),
            (std::vector<std::string>{"10.6", "10.8", "11", "11.2", "11.4"}));
}

TEST(PolylineClipping, SegmentsAndPolylinesAreCutToTheArea) {
  const PlotArea area{0, 0, 10, 10};
  double t0 = 0, t1 = 0;
  ASSERT_TRUE(clipSegment({-5, 5}, {15, 5}, area, t0, t1));
  EXPECT_DOUBLE_EQ(t0, 0.25);
  EXPECT_DOUBLE_EQ(t1, 0.75);
  EXPECT_FALSE(clipSegment({-5, -1}, {15, -1}, area, t0, t1));  // along the outside
  EXPECT_FALSE(clipSegment({11, 0}, {20, 10}, area, t0, t1));
  ASSERT_TRUE(clipSegment({2, 2}, {3, 3}, area, t0, t1));  // wholly inside
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(t1, 1.0);

  // In, out across the top, in again: two pieces, every point inside.
  const std::vector<std::vector<PlotPoint>> pieces =
      clipPolyline({{1, 5}, {4, 5}, {5, -5}, {6, 5}, {9, 5}}, area);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(pieces[0].back().x, 4.5);
  EXPECT_DOUBLE_EQ(pieces[0].back().y, 0.0);
  EXPECT_DOUBLE_EQ(pieces[1].front().x, 5.5);
  EXPECT_EQ(pieces[1].back().x, 9.0);
  for (const auto& piece : pieces) {
    for (const PlotPoint& p : piece) EXPECT_TRUE(area.contains(p));
  }
  EXPECT_TRUE(clipPolyline({{20, 20}, {30, 30}}, area).empty());
}

TEST(PlotPanel, MapsFrequencyAndLossOntoItsAreaAndPlacesCurvesInside) {
  const PlotArea area{100, 50, 500, 250};
  const PlotPanel log = makePanel(1, "Full response", area, FrequencyScale::kLogarithmic,
                                  {1, 100}, 61.0, 7, 8);
  EXPECT_DOUBLE_EQ(log.bottomDb, 70.0);  // 61 dB in about 7 steps: 10 dB steps, down to 70
  EXPECT_DOUBLE_EQ(log.x(1), 100.0);
  EXPECT_DOUBLE_EQ(log.x(10), 300.0);
  EXPECT_DOUBLE_EQ(log.x(100), 500.0);
  EXPECT_DOUBLE_EQ(log.y(0), 50.0);
  EXPECT_DOUBLE_EQ(log.y(35), 150.0);
  ASSERT_FALSE(log.dbTicks.empty());
  EXPECT_EQ(log.dbTicks.back().label, "70");

  // A NaN breaks the line, a gain below 0 dB is drawn at 0, an infinite
  // loss leaves the panel and comes back.
  const auto pieces = placeCurve({{1, 0.5},
                                  {2, -1e-12},
                                  {3, std::nan("")},
                                  {4, 10},
                                  {5, kInfinity},
                                  {6, 10}},
                                 log);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_DOUBLE_EQ(pieces[0].back().y, 50.0);
  for (const auto& piece : pieces) {
    for (const PlotPoint& p : piece) EXPECT_TRUE(area.contains(p));
  }
}

TEST(PlotPanel, DelayAxisTakesTheUnitOfTheDelays) {
  const DelayAxis axis = delayAxisOf({{0, {{1, 40e-9}, {2, 80e-9}, {3, std::nan("")}}}});
  EXPECT_STREQ(axis.unitName, "ns");
  EXPECT_GT(axis.top, 80e-9);
  EXPECT_LT(axis.bottom, 40e-9);
  const PlotPanel panel =
      makeDelayPanel(3, {0, 0, 100, 100}, FrequencyScale::kLinear, {1, 3}, axis, 5, 8);
  ASSERT_FALSE(panel.dbTicks.empty());
  // The largest delay stands at the top: a tick lies the lower, the smaller its delay.
  for (size_t i = 1; i < panel.dbTicks.size(); ++i) {
    EXPECT_GT(std::stod(panel.dbTicks[i].label), std::stod(panel.dbTicks[i - 1].label));
    EXPECT_LT(panel.dbTicks[i].value, panel.dbTicks[i - 1].value);
  }
  EXPECT_STREQ(delayAxisOf({{0, {{1, 2.5e-3}}}}).unitName, "ms");
}

TEST(HistogramLayout, BinsCoverTheLossesAndTheLimitAndCountEverySeries) {
  LossHistogram histogram{"Largest loss in the pass band",
                          {{"drawn", {0.05, 0.07, 0.07, 0.12, kInfinity}, ""},
                           {"tuned", {0.01, 0.02}, ""}},
                          0.1,
                          true};
  const HistogramLayout layout = layOutHistogram(histogram, 1, {0, 0, 400, 200});
  EXPECT_EQ(layout.offAxis, 1);  // the infinite loss of the first series
  EXPECT_LE(layout.lowDb, 0.01);
  EXPECT_GE(layout.lowDb + layout.bins * layout.binDb, 0.12);
  EXPECT_DOUBLE_EQ(layout.binDb, 0.005);  // (0.12 - 0.01) / 40, rounded up to a round width
  ASSERT_EQ(layout.counts.size(), 2u);
  int drawn = 0, tuned = 0, fullest = 0;
  for (int count : layout.counts[0]) drawn += count, fullest = std::max(fullest, count);
  for (int count : layout.counts[1]) tuned += count;
  EXPECT_EQ(drawn, 4);
  EXPECT_EQ(tuned, 2);
  EXPECT_EQ(fullest, 2);  // 0.07 twice
  EXPECT_GE(layout.topCount, fullest);
  EXPECT_DOUBLE_EQ(layout.x(layout.lowDb), 0.0);
  EXPECT_DOUBLE_EQ(layout.y(0), 200.0);

  // Every loss on the limit: a span of its own about it.
  const HistogramLayout flat =
      layOutHistogram({"flat", {{"drawn", {1.0, 1.0}, ""}}, 1.0, false}, 2, {0, 0, 100, 100});
  EXPECT_GT(flat.bins * flat.binDb, 0.0);
  EXPECT_LE(flat.lowDb, 1.0);
}

}  // namespace
