#include "design/values/quantity_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "sheets/engineering.h"

namespace filtercalc {
namespace {

// The SI letter of 1000^exponent, from the sheets' one table of prefixes:
// the prefix engineeringNotation gives twice that power, which lies well
// inside its range however the float rounds; nullopt beyond the table.
std::optional<char> prefixLetter(int exponent) {
  const char letter =
      engineeringNotation(static_cast<float>(2.0 * std::pow(1000.0, exponent))).prefixChar;
  if (prefixExponent(letter) != exponent) return std::nullopt;
  if (letter == 'K') return 'k';
  return letter;
}

std::string plain(double value, std::string_view unit, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return std::string(text) + " " + std::string(unit);
}

}  // namespace

std::string quantityText(double value, std::string_view unit, int significantDigits) {
  const int digits = std::clamp(significantDigits, 1, 17);
  if (value == 0.0 || !std::isfinite(value)) return plain(value, unit, digits);
  // The rounding is done by printf in decimal, and the mantissa is placed
  // by moving the decimal point of those digits: no binary arithmetic on
  // the rounded value, which would bring back a 999.999... .
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);  // "-1.23e-08"
  const std::string scientific = text;
  const size_t e = scientific.find('e');
  const bool negative = scientific[0] == '-';
  std::string mantissaDigits;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (scientific[i] != '.') mantissaDigits += scientific[i];
  }
  const int decimalExponent = std::atoi(scientific.c_str() + e + 1);
  // The power of 1000 at or below the value: floor(decimalExponent / 3).
  const int exponent = decimalExponent >= 0 ? decimalExponent / 3 : -((2 - decimalExponent) / 3);
  const std::optional<char> letter = prefixLetter(exponent);
  if (!letter) return plain(value, unit, digits);
  // The mantissa has 1, 2 or 3 digits before its point.
  const size_t whole = static_cast<size_t>(decimalExponent - 3 * exponent + 1);
  if (mantissaDigits.size() < whole) mantissaDigits.append(whole - mantissaDigits.size(), '0');
  std::string mantissa = mantissaDigits.substr(0, whole);
  std::string fraction = mantissaDigits.substr(whole);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) mantissa += "." + fraction;
  std::string out = (negative ? "-" : "") + mantissa + " ";
  if (*letter != ' ') out += *letter;
  return out + std::string(unit);
}

}  // namespace filtercalc
