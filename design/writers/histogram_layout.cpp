#include "design/writers/histogram_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace filtercalc {
namespace {

// A histogram's bins: about this many over the span of its losses and its
// limit, a round width each.
constexpr int kHistogramBins = 40;
constexpr int kHistogramDbTickCount = 6;
constexpr int kHistogramCountTickCount = 4;
// The span of a histogram whose losses and limit all coincide.
constexpr double kSmallestHistogramSpanDb = 0.01;

}  // namespace

HistogramLayout layOutHistogram(const LossHistogram& histogram, int number, const PlotArea& area) {
  double low = histogram.limitDb;
  double high = histogram.limitDb;
  for (const HistogramSeries& series : histogram.series) {
    for (const double loss : series.lossesDb) {
      if (!std::isfinite(loss)) continue;
      low = std::min(low, loss);
      high = std::max(high, loss);
    }
  }
  if (!(high - low >= kSmallestHistogramSpanDb)) {
    const double middle = (low + high) / 2;
    low = middle - kSmallestHistogramSpanDb / 2;
    high = middle + kSmallestHistogramSpanDb / 2;
  }
  const RoundStep binStep = roundStepAtLeast((high - low) / kHistogramBins);
  const double bin = binStep.value();
  const double first = std::floor(low / bin) * bin;
  const int bins = static_cast<int>(std::floor((high - first) / bin)) + 1;

  HistogramLayout layout{number, area, first, bin, bins, 1, {}, {}, {}, 0};
  int fullest = 0;
  for (size_t s = 0; s < histogram.series.size(); ++s) {
    std::vector<int> counts(static_cast<size_t>(bins), 0);
    for (const double loss : histogram.series[s].lossesDb) {
      if (!std::isfinite(loss)) {
        if (s == 0) ++layout.offAxis;
        continue;
      }
      const int at = std::clamp(static_cast<int>(std::floor((loss - first) / bin)), 0, bins - 1);
      fullest = std::max(fullest, ++counts[static_cast<size_t>(at)]);
    }
    layout.counts.push_back(std::move(counts));
  }
  // Whole counts: no step below one trial.
  RoundStep countStep = roundStepAtLeast(std::max(fullest, 1) / double{kHistogramCountTickCount});
  if (countStep.value() < 1) countStep = {1, 0};
  layout.topCount = roundUpToStep(std::max(fullest, 1), countStep);
  layout.countTicks = ticksOfStep(0, layout.topCount, countStep);
  layout.dbTicks = linearTicks(first, first + bins * bin, kHistogramDbTickCount);
  return layout;
}

}  // namespace filtercalc
