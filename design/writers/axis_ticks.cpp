#include "design/writers/axis_ticks.h"

#include <cmath>

#include "design/writers/svg_text.h"

namespace filtercalc {
namespace {

// Tick values within this fraction of a step of the span's ends still count.
constexpr double kTickSlack = 1e-9;
// Below this many labelled ticks a logarithmic axis gets 1-2-5 steps.
constexpr int kFewestDecadeLabels = 3;
// Beyond this many decades only the powers of ten are labelled.
constexpr double kMostDecadesWithSubLabels = 4;

}  // namespace

// The smallest round step that is at least `wanted`.
RoundStep roundStepAtLeast(double wanted) {
  int exponent = static_cast<int>(std::floor(std::log10(wanted)));
  const double fraction = wanted / std::pow(10.0, exponent);
  for (const int multiplier : {1, 2, 5}) {
    if (fraction <= multiplier * (1 + kTickSlack)) return {multiplier, exponent};
  }
  return {1, exponent + 1};
}

// `value` rounded up to a whole number of steps.
double roundUpToStep(double value, RoundStep step) {
  return std::ceil(value / step.value() - kTickSlack) * step.value();
}

// The multiples of `step` within [low, high], labelled exactly.
std::vector<AxisTick> ticksOfStep(double low, double high, RoundStep step) {
  std::vector<AxisTick> ticks;
  const double size = step.value();
  const auto first = static_cast<long long>(std::ceil(low / size - kTickSlack));
  const auto last = static_cast<long long>(std::floor(high / size + kTickSlack));
  for (long long n = first; n <= last; ++n) {
    ticks.push_back(
        {static_cast<double>(n) * size, formatDecimal(n * step.multiplier, step.exponent)});
  }
  return ticks;
}

std::vector<AxisTick> linearTicks(double low, double high, int wantedCount) {
  return ticksOfStep(low, high, roundStepAtLeast((high - low) / wantedCount));
}

// 1 to 9 in every decade of [low, high], labelled at 1, 2 and 5; or 1-2-5
// steps when the span holds too few of those to read it by.
std::vector<AxisTick> logarithmicTicks(double low, double high, int fallbackCount) {
  const double decades = std::log10(high / low);
  std::vector<AxisTick> ticks;
  int labelled = 0;
  const int firstDecade = static_cast<int>(std::floor(std::log10(low)));
  const int lastDecade = static_cast<int>(std::ceil(std::log10(high)));
  for (int decade = firstDecade; decade <= lastDecade; ++decade) {
    for (int digit = 1; digit <= 9; ++digit) {
      const double value = digit * std::pow(10.0, decade);
      if (value < low * (1 - kTickSlack) || value > high * (1 + kTickSlack)) continue;
      const bool subLabel = (digit == 2 || digit == 5) && decades <= kMostDecadesWithSubLabels;
      const bool labelledHere = digit == 1 || subLabel;
      ticks.push_back({value, labelledHere ? formatDecimal(digit, decade) : std::string()});
      if (labelledHere) ++labelled;
    }
  }
  if (labelled >= kFewestDecadeLabels) return ticks;
  return linearTicks(low, high, fallbackCount);
}

}  // namespace filtercalc
