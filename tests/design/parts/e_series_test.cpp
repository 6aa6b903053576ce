// The preferred number series and the rounding to them: the typed-in lists
// against what can be derived about them, and the rounding at every
// boundary between neighbours, across decades and at the ends of the range
// of doubles.
#include "design/parts/e_series.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using filtercalc::deviationPercent;
using filtercalc::ESeries;
using filtercalc::kAllESeries;
using filtercalc::nearestSeriesValue;
using filtercalc::parseESeries;
using filtercalc::seriesDigits;
using filtercalc::seriesName;
using filtercalc::seriesSignificands;

// The double nearest to significand * 10^exponent, as a literal would give.
double decimal(int significand, int exponent) {
  const std::string text = std::to_string(significand) + "e" + std::to_string(exponent);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The first value of a decade: 10 for E6 to E24, 100 for E48 to E192.
int decadeStart(ESeries series) { return seriesDigits(series) == 2 ? 10 : 100; }

// The decade with the first value of the next one appended, so that every
// pair of neighbours, the one across the decade included, is adjacent.
std::vector<int> withNextDecade(ESeries series) {
  const auto decade = seriesSignificands(series);
  std::vector<int> values(decade.begin(), decade.end());
  values.push_back(10 * decadeStart(series));
  return values;
}

TEST(ESeriesLists, HaveTheirCountAndIncreaseWithinOneDecade) {
  const struct {
    ESeries series;
    size_t count;
    int digits;
  } cases[] = {{ESeries::kE6, 6, 2},   {ESeries::kE12, 12, 2}, {ESeries::kE24, 24, 2},
               {ESeries::kE48, 48, 3}, {ESeries::kE96, 96, 3}, {ESeries::kE192, 192, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(seriesName(c.series)));
    const auto decade = seriesSignificands(c.series);
    EXPECT_EQ(decade.size(), c.count);
    EXPECT_EQ(seriesDigits(c.series), c.digits);
    EXPECT_EQ(decade.front(), decadeStart(c.series));  // 1.0 or 1.00
    EXPECT_LT(decade.back(), 10 * decadeStart(c.series));
    EXPECT_TRUE(std::adjacent_find(decade.begin(), decade.end(), std::greater_equal<int>()) ==
                decade.end())
        << "not strictly increasing";
  }
}

TEST(ESeriesLists, EachCoarserSeriesIsEverySecondValueOfTheFinerOne) {
  const struct {
    ESeries coarse;
    ESeries fine;
  } pairs[] = {{ESeries::kE6, ESeries::kE12},
               {ESeries::kE12, ESeries::kE24},
               {ESeries::kE48, ESeries::kE96},
               {ESeries::kE96, ESeries::kE192}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(seriesName(p.coarse)) + " in " + std::string(seriesName(p.fine)));
    const auto coarse = seriesSignificands(p.coarse);
    const auto fine = seriesSignificands(p.fine);
    ASSERT_EQ(fine.size(), 2 * coarse.size());
    for (size_t i = 0; i < coarse.size(); ++i) EXPECT_EQ(coarse[i], fine[2 * i]) << "index " << i;
  }
}

// Where the standard keeps a value that differs from 10^(i/N) rounded to the
// series' digits: the historical values of E6 to E24 and 9.20 of E192.
struct HistoricalValue {
  ESeries series;
  int index;
  int listed;
  int formula;
};
constexpr HistoricalValue kHistoricalValues[] = {
    {ESeries::kE6, 3, 33, 32},       {ESeries::kE6, 4, 47, 46},   {ESeries::kE12, 5, 27, 26},
    {ESeries::kE12, 6, 33, 32},      {ESeries::kE12, 7, 39, 38},  {ESeries::kE12, 8, 47, 46},
    {ESeries::kE12, 11, 82, 83},     {ESeries::kE24, 10, 27, 26}, {ESeries::kE24, 11, 30, 29},
    {ESeries::kE24, 12, 33, 32},     {ESeries::kE24, 13, 36, 35}, {ESeries::kE24, 14, 39, 38},
    {ESeries::kE24, 15, 43, 42},     {ESeries::kE24, 16, 47, 46}, {ESeries::kE24, 22, 82, 83},
    {ESeries::kE192, 185, 920, 919},
};

const HistoricalValue* historicalValue(ESeries series, int index) {
  for (const auto& h : kHistoricalValues) {
    if (h.series == series && h.index == index) return &h;
  }
  return nullptr;
}

TEST(ESeriesLists, FollowTheGeometricFormulaExceptForTheHistoricalValues) {
  for (const ESeries series : kAllESeries) {
    SCOPED_TRACE(std::string(seriesName(series)));
    const auto decade = seriesSignificands(series);
    const double n = static_cast<double>(decade.size());
    // Two-digit values were chosen by hand and lie up to 4.4 % off the
    // formula (3.3 against 3.16); three-digit ones within 0.5 %.
    const double tolerancePercent = seriesDigits(series) == 2 ? 5.0 : 0.5;
    for (size_t i = 0; i < decade.size(); ++i) {
      const double geometric = decadeStart(series) * std::pow(10.0, static_cast<double>(i) / n);
      EXPECT_NEAR(decade[i] / geometric, 1.0, tolerancePercent / 100) << "index " << i;
      const int formula = static_cast<int>(std::lround(geometric));
      const HistoricalValue* historical = historicalValue(series, static_cast<int>(i));
      if (historical == nullptr) {
        EXPECT_EQ(decade[i], formula) << "index " << i << " differs from the formula";
      } else {
        EXPECT_EQ(decade[i], historical->listed) << "index " << i;
        EXPECT_EQ(formula, historical->formula) << "index " << i;
      }
    }
  }
}

// A value on a boundary would round up; these tests show that none can lie
// on one exactly, since sqrt(a*b) is irrational for all neighbours a, b.
TEST(ESeriesLists, NoBoundaryBetweenNeighboursIsRational) {
  for (const ESeries series : kAllESeries) {
    const std::vector<int> values = withNextDecade(series);
    for (size_t i = 0; i + 1 < values.size(); ++i) {
      const long product = static_cast<long>(values[i]) * values[i + 1];
      const long root = std::lround(std::sqrt(static_cast<double>(product)));
      EXPECT_NE(root * root, product) << seriesName(series) << " " << values[i];
    }
  }
}

TEST(ESeriesNames, ParseTheSixNamesAndNothingElse) {
  const struct {
    const char* text;
    std::optional<ESeries> series;
  } cases[] = {
      {"E6", ESeries::kE6},   {"E12", ESeries::kE12},   {"E24", ESeries::kE24},
      {"E48", ESeries::kE48}, {"E96", ESeries::kE96},   {"E192", ESeries::kE192},
      {"e24", ESeries::kE24}, {"e192", ESeries::kE192}, {"", std::nullopt},
      {"E", std::nullopt},    {"24", std::nullopt},     {"E25", std::nullopt},
      {"E024", std::nullopt}, {"E 24", std::nullopt},   {" E24", std::nullopt},
      {"E24 ", std::nullopt}, {"EE24", std::nullopt},   {"E1920", std::nullopt},
      {"E3", std::nullopt},   {"R10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseESeries(c.text), c.series) << '"' << c.text << '"';
  for (const ESeries series : kAllESeries) EXPECT_EQ(parseESeries(seriesName(series)), series);
}

// The two doubles two steps below and above a boundary: both are farther
// from it than the precision of its long double computation, so which side
// each lies on is certain.
struct Straddle {
  double below;
  double above;
};
Straddle straddle(long double boundary) {
  const double nearest = static_cast<double>(boundary);
  constexpr double kZero = 0.0;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  return {std::nextafter(std::nextafter(nearest, kZero), kZero),
          std::nextafter(std::nextafter(nearest, kInfinity), kInfinity)};
}

TEST(ESeriesRounding, EveryBoundaryOfEverySeriesInManyDecades) {
  // Decades of picofarads to megohms, and near the ends of the double range.
  const int decades[] = {-300, -12, -11, -9, -6, -1, 0, 1, 3, 6, 300};
  std::vector<std::string> failures;
  for (const ESeries series : kAllESeries) {
    const std::vector<int> values = withNextDecade(series);
    for (const int decade : decades) {
      const int exponent = decade - (seriesDigits(series) - 1);
      for (size_t i = 0; i + 1 < values.size(); ++i) {
        const int lower = values[i];
        const int upper = values[i + 1];
        const long double boundary = std::sqrt(static_cast<long double>(lower) * upper) *
                                     std::pow(10.0L, static_cast<long double>(exponent));
        const Straddle values = straddle(boundary);
        const double gotBelow = nearestSeriesValue(values.below, series);
        const double gotAbove = nearestSeriesValue(values.above, series);
        if (gotBelow != decimal(lower, exponent) || gotAbove != decimal(upper, exponent)) {
          failures.push_back(std::string(seriesName(series)) + " between " + std::to_string(lower) +
                             "e" + std::to_string(exponent) + " and " + std::to_string(upper) +
                             "e" + std::to_string(exponent));
        }
      }
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " boundaries wrong, the first: "
                                << (failures.empty() ? "" : failures.front());
}

TEST(ESeriesRounding, NamedValuesAcrossDecadesAndAtTheEndsOfTheRange) {
  const double kLargest = std::numeric_limits<double>::max();
  const double kSmallest = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* what;
    double value;
    ESeries series;
    double expected;
  } cases[] = {
      {"9.6 goes up into the next decade", 9.6, ESeries::kE12, 10.0},
      {"9.05 stays below sqrt(82)", 9.05, ESeries::kE12, 8.2},
      {"47 pF stays 47 pF", 0.000000000047, ESeries::kE12, 47e-12},
      {"1 pF stays 1 pF", 1e-12, ESeries::kE6, 1e-12},
      {"1 megohm stays", 1e6, ESeries::kE192, 1e6},
      {"just below 1 rounds to 1", 0.99, ESeries::kE24, 1.0},
      {"just above 1 rounds to 1", 1.04, ESeries::kE24, 1.0},
      {"just below 10 rounds to 10", 9.99, ESeries::kE192, 10.0},
      {"just above 10 rounds to 10", 10.09, ESeries::kE96, 10.0},
      {"one ulp below 1e-9", std::nextafter(1e-9, 0.0), ESeries::kE48, 1e-9},
      {"one ulp above 1e-9", std::nextafter(1e-9, 1.0), ESeries::kE48, 1e-9},
      {"between 9.1 and 10 in E24", 9.5, ESeries::kE24, 9.1},
      {"historical 2.7", 2.65, ESeries::kE24, 2.7},
      {"historical 8.2 of E12 in picofarads", 8.5e-12, ESeries::kE12, 8.2e-12},
      {"9.20 of E192", 9.195, ESeries::kE192, 9.2},
      {"4.5 microhenry in E6", 4.5e-6, ESeries::kE6, 4.7e-6},
      {"1.8e308 is beyond the doubles, 1.5e308 is not", 1.7e308, ESeries::kE12, 1.5e308},
      {"the largest double", kLargest, ESeries::kE24, 1.6e308},
      {"the smallest double", kSmallest, ESeries::kE12, decimal(47, -325)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestSeriesValue(c.value, c.series), c.expected) << c.what;
  }
}

TEST(ESeriesRounding, IsTheNearestOnALogarithmicScaleForRandomValues) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> logValue(-15.0, 9.0);
  for (const ESeries series : kAllESeries) {
    const std::vector<int> values = withNextDecade(series);
    for (int trial = 0; trial < 2000; ++trial) {
      const double value = std::pow(10.0, logValue(random));
      const double got = nearestSeriesValue(value, series);
      // Every value of the decade below, this one and the one above.
      const int exponent =
          static_cast<int>(std::floor(std::log10(value))) - (seriesDigits(series) - 1);
      double best = 0;
      for (int e = exponent - 1; e <= exponent + 1; ++e) {
        for (const int s : values) {
          const double candidate = decimal(s, e);
          if (best == 0 ||
              std::abs(std::log(candidate / value)) < std::abs(std::log(best / value))) {
            best = candidate;
          }
        }
      }
      ASSERT_EQ(got, best) << seriesName(series) << " " << value;
    }
  }
}

TEST(ESeriesRounding, NoValueForZeroNegativeOrNonFiniteInput) {
  const double inputs[] = {0.0,
                           -0.0,
                           -4.7,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (const double input : inputs)
    EXPECT_TRUE(std::isnan(nearestSeriesValue(input, ESeries::kE24))) << input;
}

TEST(ESeriesRounding, DeviationIsInPercentOfTheExactValue) {
  EXPECT_NEAR(deviationPercent(4.5e-6, 4.7e-6), 4.444444, 1e-5);
  EXPECT_NEAR(deviationPercent(10.0, 8.2), -18.0, 1e-12);
  EXPECT_EQ(deviationPercent(47e-12, 47e-12), 0.0);
}

}  // namespace
