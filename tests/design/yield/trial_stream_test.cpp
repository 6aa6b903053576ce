// The pieces of the tolerance yield that published values and closed forms
// pin down: the Philox generator against its authors' known answers, the
// documented derivation of every trial's draws, the normal draws' inverse
// distribution function, Wilson's interval and the percentiles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "design/yield/tolerance_yield.h"
#include "design/yield/trial_stream.h"
#include "design/yield/yield_statistics.h"

namespace {

using namespace filtercalc;

// Random123 1.09 (D. E. Shaw Research), examples/kat_vectors: philox4x64
// with 10 rounds, the counter, the key and the result.
TEST(TrialStream, PhiloxGivesTheKnownAnswersOfItsAuthors) {
  const struct {
    PhiloxCounter counter;
    PhiloxKey key;
    PhiloxCounter expected;
  } cases[] = {
      {{0, 0, 0, 0},
       {0, 0},
       {0x16554d9eca36314c, 0xdb20fe9d672d0fdc, 0xd7e772cee186176b, 0x7e68b68aec7ba23b}},
      {{~0ull, ~0ull, ~0ull, ~0ull},
       {~0ull, ~0ull},
       {0x87b092c3013fe90b, 0x438c3c67be8d0224, 0x9cc7d7c69cd777b6, 0xa09caebf594f0ba0}},
      {{0x243f6a8885a308d3, 0x13198a2e03707344, 0xa4093822299f31d0, 0x082efa98ec4e6c89},
       {0x452821e638d01377, 0xbe5466cf34e90c6c},
       {0xa528f45403e61d95, 0x38c72dbd566e9788, 0xa5a1610e72fd18b5, 0x57bd43b5e52b7fe6}},
  };
  for (const auto& c : cases) EXPECT_EQ(philox4x64(c.counter, c.key), c.expected);
}

// The stream as documented: draw k of trial t under seed s is word k mod 4
// of the counter (k div 4, t, 0, 0) under the key (s, 0), its top 53 bits
// a fraction of 2^53. The part values are then the documented maps of those
// draws, the normal one inverted here by bisection on std::erfc.
TEST(TrialStream, TrialsDrawAsDocumented) {
  constexpr std::uint64_t kSeed = 0x0123456789abcdefu;
  constexpr std::uint64_t kTrial = 987654;
  const auto documentedUnit = [](int k) {
    const PhiloxCounter block = philox4x64(
        {static_cast<std::uint64_t>(k / 4), kTrial, 0, 0}, {kSeed, 0});
    return std::ldexp(static_cast<double>(block[static_cast<size_t>(k % 4)] >> 11), -53);
  };
  TrialStream stream(kSeed, kTrial);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(stream.nextUnit(), documentedUnit(k)) << "draw " << k;

  const std::vector<double> nominal = {1e-6, 2.2e-9, 47e-12, 3.3e-3, 1.0, 0.5, 8.2e-8};
  YieldSettings settings;
  settings.tolerancePercent = 3;
  settings.seed = kSeed;
  const std::vector<double> uniform = trialValues(nominal, settings, kTrial);
  settings.distribution = ToleranceDistribution::kNormal;
  const std::vector<double> normal = trialValues(nominal, settings, kTrial);
  const auto phi = [](double x) { return std::erfc(-x / std::numbers::sqrt2) / 2; };
  for (size_t k = 0; k < nominal.size(); ++k) {
    SCOPED_TRACE(k);
    const double u = documentedUnit(static_cast<int>(k));
    EXPECT_NEAR(uniform[k], nominal[k] * (1 + 0.03 * (2 * u - 1)), 1e-15 * nominal[k]);
    const double p = phi(-3) + u * (phi(3) - phi(-3));
    double low = -3, high = 3;
    for (int i = 0; i < 200; ++i) (phi((low + high) / 2) < p ? low : high) = (low + high) / 2;
    EXPECT_NEAR(normal[k], nominal[k] * (1 + 0.01 * low), 1e-13 * nominal[k]);
    EXPECT_LE(std::fabs(normal[k] / nominal[k] - 1), 0.03 + 1e-15);
  }
}

TEST(YieldStatistics, WilsonIntervalInClosedFormAndPublishedCases) {
  const double z = kNormalQuantile975;
  const double z2 = z * z;
  for (const long n : {1L, 10L, 1000L, 1000000L}) {
    SCOPED_TRACE(n);
    // None and all: one end exactly 0 or 1, the other z²/(n+z²) from it.
    const ProportionInterval none = wilsonInterval(0, n);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_NEAR(none.high, z2 / (n + z2), 1e-15);
    const ProportionInterval all = wilsonInterval(n, n);
    EXPECT_EQ(all.high, 1.0);
    EXPECT_NEAR(all.low, n / (n + z2), 1e-15);
  }
  // Half: 1/2 +- z / (2 sqrt(n + z²)).
  for (const long n : {2L, 100L, 40000L}) {
    const ProportionInterval half = wilsonInterval(n / 2, n);
    EXPECT_NEAR(half.low, 0.5 - z / (2 * std::sqrt(n + z2)), 1e-15) << n;
    EXPECT_NEAR(half.high, 0.5 + z / (2 * std::sqrt(n + z2)), 1e-15) << n;
  }
  // R. G. Newcombe, "Two-sided confidence intervals for the single
  // proportion: comparison of seven methods", Statistics in Medicine 17
  // (1998), Table I, the score method, to its four decimals.
  const struct {
    long k, n;
    double low, high;
  } published[] = {
      {81, 263, 0.2553, 0.3662},
      {15, 148, 0.0624, 0.1605},
      {0, 20, 0.0000, 0.1611},
      {1, 29, 0.0061, 0.1718},
  };
  for (const auto& c : published) {
    const ProportionInterval interval = wilsonInterval(c.k, c.n);
    EXPECT_NEAR(interval.low, c.low, 5e-5) << c.k << "/" << c.n;
    EXPECT_NEAR(interval.high, c.high, 5e-5) << c.k << "/" << c.n;
  }
}

// Hyndman and Fan's definition 7: h = (n - 1) p, interpolated linearly.
TEST(YieldStatistics, PercentilesInterpolateBetweenOrderStatistics) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::vector<double> sorted;
    double p05, p50, p95;
  } cases[] = {
      {{7.5}, 7.5, 7.5, 7.5},
      // 1 to 11: h = 0.5, 5, 9.5.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1.5, 6, 10.5},
      // An even count: the median is the mean of the middle two.
      {{1, 2, 3, 4}, 1.15, 2.5, 3.85},
      // A loss pole in the pass band: infinite losses sort last; above the
      // last finite value the percentiles are infinite, never NaN.
      {{1, 2, inf}, 1.1, 2, inf},
      {{inf, inf}, inf, inf, inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sorted));
    EXPECT_DOUBLE_EQ(quantile(c.sorted, 0.05), c.p05);
    EXPECT_DOUBLE_EQ(quantile(c.sorted, 0.5), c.p50);
    EXPECT_DOUBLE_EQ(quantile(c.sorted, 0.95), c.p95);
  }
  // A hundred and one values 0 to 100: every percentile is itself.
  std::vector<double> hundred;
  for (int i = 100; i >= 0; --i) hundred.push_back(i);
  sortLosses(hundred);
  for (const int p : {0, 5, 37, 50, 95, 100}) EXPECT_DOUBLE_EQ(quantile(hundred, p / 100.0), p);
}

}  // namespace
