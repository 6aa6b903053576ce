#include "design/parts/e_series.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace filtercalc {
namespace {

// The lists of IEC 60063, one decade each, as the standard prints them but
// without the decimal point: 47 is 4.7, 953 is 9.53.
constexpr int kE6[] = {10, 15, 22, 33, 47, 68};

constexpr int kE12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

constexpr int kE24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                        33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

constexpr int kE48[] = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                        178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                        316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                        562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};

constexpr int kE96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137,
                        140, 143, 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191,
                        196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255, 261, 267,
                        274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374,
                        383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523,
                        536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
                        750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

constexpr int kE192[] = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123,
    124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152,
    154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189,
    191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234,
    237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291,
    294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361,
    365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448,
    453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690,
    698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

struct SeriesEntry {
  ESeries series;
  std::string_view name;
  std::span<const int> significands;
  int digits;
};

constexpr SeriesEntry kSeries[] = {
    {ESeries::kE6, "E6", kE6, 2},    {ESeries::kE12, "E12", kE12, 2},
    {ESeries::kE24, "E24", kE24, 2}, {ESeries::kE48, "E48", kE48, 3},
    {ESeries::kE96, "E96", kE96, 3}, {ESeries::kE192, "E192", kE192, 3},
};

const SeriesEntry& entryOf(ESeries series) { return kSeries[static_cast<int>(series)]; }

// A standard value as significand * 10^exponent.
struct ScaledValue {
  int significand;
  int exponent;
};

// The double nearest to significand * 10^exponent, read from its decimal
// text so that 47e-12 comes out as the literal 47e-12 would; nullopt when
// it lies beyond the range of doubles.
std::optional<double> toDouble(ScaledValue value) {
  const std::string text = std::to_string(value.significand) + 'e' + std::to_string(value.exponent);
  double result = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), result).ec != std::errc()) {
    return std::nullopt;
  }
  return result;
}

// The exponent q for which value / 10^q lies in [lowest, 10 * lowest), with
// that quotient in extended precision. log10 gives the decade to within
// one; the loop corrects it near the powers of ten.
int scaleIntoDecade(double value, int lowest, int digits, long double& scaled) {
  int exponent = static_cast<int>(std::floor(std::log10(value))) - (digits - 1);
  for (;;) {
    scaled = static_cast<long double>(value) / std::pow(10.0L, exponent);
    if (scaled < lowest) {
      --exponent;
    } else if (scaled >= 10.0L * lowest) {
      ++exponent;
    } else {
      return exponent;
    }
  }
}

}  // namespace

std::optional<ESeries> parseESeries(std::string_view name) {
  if (name.empty() || (name.front() != 'E' && name.front() != 'e')) return std::nullopt;
  const std::string_view number = name.substr(1);
  for (const SeriesEntry& entry : kSeries) {
    if (entry.name.substr(1) == number) return entry.series;
  }
  return std::nullopt;
}

std::string_view seriesName(ESeries series) { return entryOf(series).name; }

std::span<const int> seriesSignificands(ESeries series) { return entryOf(series).significands; }

int seriesDigits(ESeries series) { return entryOf(series).digits; }

double nearestSeriesValue(double value, ESeries series) {
  if (!(value > 0) || !std::isfinite(value)) return std::numeric_limits<double>::quiet_NaN();
  const SeriesEntry& entry = entryOf(series);
  const std::span<const int> decade = entry.significands;
  long double scaled = 0;
  const int exponent = scaleIntoDecade(value, decade.front(), entry.digits, scaled);

  // The neighbours below and above; above the last value of the decade
  // comes the first of the next one (10 * the first value).
  const auto above = std::upper_bound(decade.begin(), decade.end(), scaled,
                                      [](long double x, int s) { return x < s; });
  const ScaledValue lower{*(above - 1), exponent};
  const ScaledValue upper{above == decade.end() ? 10 * decade.front() : *above, exponent};

  // Compared as squares: scaled >= sqrt(lower * upper) with an exact product.
  const long double boundarySquared =
      static_cast<long double>(lower.significand) * static_cast<long double>(upper.significand);
  const bool roundsUp = scaled * scaled >= boundarySquared;
  std::optional<double> nearest = toDouble(roundsUp ? upper : lower);
  // Only the upper neighbour of a value near the largest double can fall
  // outside the range; the lower one never exceeds the value itself.
  if (!nearest) nearest = toDouble(roundsUp ? lower : upper);
  return nearest.value_or(std::numeric_limits<double>::quiet_NaN());
}

std::vector<double> seriesValues(ESeries series, double low, double high) {
  std::vector<double> values;
  if (!(low > 0) || !(high >= low) || !std::isfinite(high)) return values;
  const SeriesEntry& entry = entryOf(series);
  constexpr double kSlack = 1e-9;
  const int first = static_cast<int>(std::floor(std::log10(low))) - entry.digits;
  const int last = static_cast<int>(std::ceil(std::log10(high))) + 1;
  for (int exponent = first; exponent <= last; ++exponent) {
    for (int significand : entry.significands) {
      const std::optional<double> value = toDouble({significand, exponent});
      if (value && *value >= low * (1 - kSlack) && *value <= high * (1 + kSlack)) {
        values.push_back(*value);
      }
    }
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

double deviationPercent(double exactValue, double standardValue) {
  return (standardValue - exactValue) / exactValue * 100.0;
}

}  // namespace filtercalc
