// Preferred numbers of IEC 60063: the series E6, E12, E24, E48, E96 and
// E192 of standard resistor and capacitor values, and the rounding of a
// computed component value to the nearest standard one.
//
// A series EN has N values per decade, spaced roughly evenly on a
// logarithmic scale (about 10^(i/N)). The lists are the standard's own, not
// the formula: E6 to E24 carry two significant digits and keep their
// historical values (2.7, 3.3, 4.7, 8.2 and, in E24, 3.0, 3.6, 3.9, 4.3),
// E48 to E192 carry three (E192 has 9.20 where the formula gives 9.19).
// E6 is every second value of E12, E12 of E24, E48 of E96 and E96 of E192.
//
// Rounding is nearest on a logarithmic scale, across decades: the boundary
// between neighbouring values a < b is their geometric mean sqrt(a*b), so
// 9.6 rounds to 10 in E12 (sqrt(8.2*10) = 9.06) and 47e-12 stays 47e-12.
// A value on a boundary would go to the upper value b. For every pair of
// neighbours in these lists a*b is not a perfect square, so sqrt(a*b) is
// irrational and no number lies exactly on a boundary; the comparison is
// made in extended precision, so it is decided correctly for every double
// farther from a boundary than about 1e-18 of its size, well inside the
// one-ulp spacing of doubles.
#ifndef FILTERCALC_DESIGN_PARTS_E_SERIES_H_
#define FILTERCALC_DESIGN_PARTS_E_SERIES_H_

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "design/values/standard_series.h"

namespace filtercalc {

// "E6", "E12", "E24", "E48", "E96" or "E192"; the letter may also be lower
// case ("e24"). Anything else (spaces, leading zeros, "24") is nullopt.
std::optional<ESeries> parseESeries(std::string_view name);

// The series' name as parseESeries accepts it: "E24".
std::string_view seriesName(ESeries series);

// The standard's list for one decade as integers of its significant digits:
// 10, 12, 15, ... for E12 (1.0, 1.2, 1.5), 100, 102, 105, ... for E96.
std::span<const int> seriesSignificands(ESeries series);

// 2 for E6 to E24, 3 for E48 to E192.
int seriesDigits(ESeries series);

// The nearest value of the series on a logarithmic scale (see above), as the
// double nearest to the decimal number (47e-12, not 4.7 * 1e-12). `value`
// must be positive and finite; otherwise the result is NaN. Where the
// nearest value would exceed the largest double, the value below it is
// returned; near the smallest doubles (below about 1e-307) the result is
// only as precise as subnormal numbers allow.
double nearestSeriesValue(double value, ESeries series);

// Every value of the series from `low` to `high` (both included, each
// within a billionth of its size), ascending, each the double nearest to
// its decimal number.
std::vector<double> seriesValues(ESeries series, double low, double high);

// How far the standard value lies from the exact one, in percent of the
// exact one: positive when the standard part is larger.
double deviationPercent(double exactValue, double standardValue);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_E_SERIES_H_
