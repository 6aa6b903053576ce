// The statistics of a Monte Carlo yield: the confidence interval of a share
// of trials, and the percentiles of a loss over the trials.
//
// Interval: Wilson's score interval (E. B. Wilson, "Probable inference, the
// law of succession, and statistical inference", J. Am. Stat. Assoc. 22,
// 1927), the set of proportions p that a two-sided score test at level z
// does not reject for k successes in n trials:
//
//     (k + z²/2 ± z √(k (n - k) / n + z²/4)) / (n + z²).
//
// Unlike the normal approximation k/n ± z √(k (n - k) / n³) it stays inside
// [0, 1] and is not empty at 0 or n successes, where yields of filters
// built to their limit often lie. For 95 % z is the 97.5th percentile of
// the normal distribution, 1.959963984540054.
//
// Percentiles: Hyndman and Fan's definition 7 ("Sample quantiles in
// statistical packages", The American Statistician 50, 1996), the default
// of R and NumPy: for n sorted values x[0] <= ... <= x[n-1] the p-th
// quantile lies at h = (n - 1) p and is interpolated linearly,
// x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]). The median is
// its 0.5 quantile, the mean of the middle two values for an even count.
// An infinite loss (a loss pole in the pass band) sorts last and makes the
// quantiles above the last finite value infinite.
#ifndef FILTERCALC_DESIGN_YIELD_YIELD_STATISTICS_H_
#define FILTERCALC_DESIGN_YIELD_YIELD_STATISTICS_H_

#include <span>
#include <vector>

namespace filtercalc {

inline constexpr double kNormalQuantile975 = 1.959963984540054;

// A proportion's interval, as fractions from 0 to 1.
struct ProportionInterval {
  double low, high;
};

// Wilson's interval of `successes` of `trials` (at least 1) at level z.
ProportionInterval wilsonInterval(long successes, long trials, double z = kNormalQuantile975);

// The p-quantile (p from 0 to 1) of values sorted ascending (at least one).
double quantile(std::span<const double> sorted, double p);

// `values` sorted ascending, a NaN (which no check gives) last.
void sortLosses(std::vector<double>& values);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_YIELD_YIELD_STATISTICS_H_
