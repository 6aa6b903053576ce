#include "sheets/engineering.h"

#include <cmath>
#include <cstdio>

#include "control/design_state.h"

namespace {

// SI prefix letters from exponent -10 (1e-30, quecto) to 10 (1e30, quetta),
// in steps of three decimal places. Kilo is the capital 'K' and micro the
// plain 'u', as the sheets have always shown them.
constexpr char kPrefixes[] = "qryzafpnum KMGTPEZYRQ";
constexpr int kLowestExponent = -10;
constexpr int kHighestExponent = 10;

char prefixFor(int exponent) {
  if (exponent < kLowestExponent || exponent > kHighestExponent) return '?';
  return kPrefixes[exponent - kLowestExponent];
}

}  // namespace

void toEngineering() {
  float magnitude = design.displayValue;
  int exponent = 0;
  // Zero, infinity and NaN have no mantissa in [1, 1000): they are shown as
  // they are. The loops below would never end on infinity.
  if (magnitude == 0.0f || !std::isfinite(magnitude)) {
    design.prefixChar = ' ';
    return;
  }
  const bool negative = magnitude < 0.0f;
  if (negative) magnitude = -magnitude;
  // Each step is rounded to a float before the next test, so that a value
  // such as 1e-4 becomes a float just below 100 and is printed as 100.00u.
  while (magnitude >= 1000.0f) {
    magnitude = magnitude / 1000.0f;
    ++exponent;
  }
  while (magnitude < 1.0f) {
    magnitude = magnitude * 1000.0f;
    --exponent;
  }
  design.displayValue = negative ? -magnitude : magnitude;
  design.prefixChar = prefixFor(exponent);
}

std::optional<int> prefixExponent(char prefixChar) {
  for (int exponent = kLowestExponent; exponent <= kHighestExponent; ++exponent) {
    if (prefixFor(exponent) == prefixChar) return exponent;
  }
  return std::nullopt;
}

void printValueField(const char* fragment, float value) {
  design.displayValue = value;
  toEngineering();
  std::printf(fragment, static_cast<double>(design.displayValue), design.prefixChar);
}
