// The ticks of a plot's axes. They fall on round values: multiples of 1, 2
// or 5 times a power of ten on linear axes, and 1, 2 and 5 in every decade
// on logarithmic ones (with unlabelled grid lines at the other integers),
// or 1-2-5 steps on a logarithmic axis that spans too little of a decade
// for that. Labels are written exactly, without float noise.
#ifndef FILTERCALC_DESIGN_WRITERS_AXIS_TICKS_H_
#define FILTERCALC_DESIGN_WRITERS_AXIS_TICKS_H_

#include <cmath>
#include <string>
#include <vector>

namespace filtercalc {

struct AxisTick {
  double value;
  std::string label;  // empty for an unlabelled grid line
};

// A step of 1, 2 or 5 times a power of ten.
struct RoundStep {
  int multiplier;
  int exponent;
  double value() const { return multiplier * std::pow(10.0, exponent); }
};

// The smallest round step that is at least `wanted`.
RoundStep roundStepAtLeast(double wanted);

// `value` rounded up to a whole number of steps.
double roundUpToStep(double value, RoundStep step);

// The multiples of `step` within [low, high], labelled exactly.
std::vector<AxisTick> ticksOfStep(double low, double high, RoundStep step);

// About `wantedCount` round ticks over [low, high].
std::vector<AxisTick> linearTicks(double low, double high, int wantedCount);

// 1 to 9 in every decade of [low, high] (0 < low < high), labelled at 1, 2
// and 5 (only 1 beyond four decades); or about `fallbackCount` linear ticks
// when the span holds fewer than three labels that way.
std::vector<AxisTick> logarithmicTicks(double low, double high, int fallbackCount);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_AXIS_TICKS_H_
