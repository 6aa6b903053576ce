#include "design/program/frequency_text.h"

#include <cctype>
#include <charconv>

namespace filtercalc {
namespace {

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An exponent beyond this is no frequency's, and moving it stays far from
// an int's range.
constexpr long kLargestExponent = 100000;

}  // namespace

bool hasUnit(std::string_view typed) { return !typed.empty() && isLetter(typed.back()); }

std::optional<TypedFrequency> splitFrequency(std::string_view typed) {
  size_t start = typed.size();
  while (start > 0 && isLetter(typed[start - 1])) --start;
  const std::string_view number = typed.substr(0, start);
  const std::string_view unit = typed.substr(start);
  if (unit.empty()) return TypedFrequency{typed, std::nullopt};
  constexpr struct {
    std::string_view name;
    int exponent;
  } kUnits[] = {{"Hz", 0}, {"kHz", 3}, {"KHz", 3}, {"MHz", 6}, {"GHz", 9}};
  for (const auto& known : kUnits) {
    if (unit == known.name) return TypedFrequency{number, known.exponent};
  }
  return std::nullopt;
}

std::optional<std::string> shiftedNumeral(std::string_view number, int shift) {
  size_t at = 0;
  if (at < number.size() && number[at] == '+') ++at;
  const size_t mantissaStart = at;
  int digits = 0, points = 0;
  while (at < number.size() && (isDigit(number[at]) || number[at] == '.')) {
    (number[at] == '.' ? points : digits) += 1;
    ++at;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  const std::string_view mantissa = number.substr(mantissaStart, at - mantissaStart);
  long exponent = 0;
  if (at < number.size()) {
    if (number[at] != 'e' && number[at] != 'E') return std::nullopt;
    ++at;
    const bool negative = at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
    const std::string_view written = number.substr(at);
    if (written.empty() || written.size() > 6) return std::nullopt;
    for (char c : written) {
      if (!isDigit(c)) return std::nullopt;
    }
    std::from_chars(written.data(), written.data() + written.size(), exponent);
    if (negative) exponent = -exponent;
  } else if (shift == 0) {
    return std::string(number);
  }
  const long moved = exponent + shift;
  if (moved > kLargestExponent || moved < -kLargestExponent) return std::nullopt;
  return std::string(mantissa) + "e" + std::to_string(moved);
}

std::optional<std::string> numeralWithUnitIn(std::string_view typed, int exponent) {
  const std::optional<TypedFrequency> split = splitFrequency(typed);
  if (!split || !split->unitExponent) return std::nullopt;
  return shiftedNumeral(split->number, *split->unitExponent - exponent);
}

}  // namespace filtercalc
