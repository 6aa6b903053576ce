#include "design/yield/yield_statistics.h"

#include <algorithm>
#include <cmath>

namespace filtercalc {

ProportionInterval wilsonInterval(long successes, long trials, double z) {
  const double k = static_cast<double>(successes);
  const double n = static_cast<double>(trials);
  const double z2 = z * z;
  const double centre = k + z2 / 2.0;
  const double half = z * std::sqrt(k * (n - k) / n + z2 / 4.0);
  // At 0 and n successes one end is exactly 0 or 1; computed it would be
  // a rounding error away.
  const double low = successes == 0 ? 0.0 : (centre - half) / (n + z2);
  const double high = successes == trials ? 1.0 : (centre + half) / (n + z2);
  return {std::clamp(low, 0.0, 1.0), std::clamp(high, 0.0, 1.0)};
}

double quantile(std::span<const double> sorted, double p) {
  const double h = static_cast<double>(sorted.size() - 1) * p;
  const size_t below = static_cast<size_t>(std::floor(h));
  const double fraction = h - static_cast<double>(below);
  const double lower = sorted[below];
  // On a value, or between two equal ones (two infinite losses among them),
  // no interpolation: inf - inf would give NaN.
  if (fraction == 0.0 || below + 1 >= sorted.size()) return lower;
  const double upper = sorted[below + 1];
  if (upper == lower) return lower;
  if (std::isinf(upper)) return upper;
  return lower + fraction * (upper - lower);
}

void sortLosses(std::vector<double>& values) {
  std::sort(values.begin(), values.end(), [](double a, double b) {
    return a < b || (!std::isnan(a) && std::isnan(b));
  });
}

}  // namespace filtercalc
