#include "design/writers/svg_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace filtercalc {

namespace {

// The length of the UTF-8 sequence starting at text[at] if it is well
// formed, or 0.
size_t validUtf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  std::uint32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  std::uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool notACharacter = code == 0xFFFE || code == 0xFFFF;
  if (code < lowest || code > 0x10FFFF || surrogate || notACharacter) return 0;
  return length;
}

}  // namespace

// Text as XML character data or attribute value: the five special
// characters escaped, control characters (which XML 1.0 forbids) dropped,
// and bytes that are not UTF-8 replaced by U+FFFD, so that any label gives
// a well-formed document.
std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const size_t length = validUtf8Length(text, at);
      out.append(length > 0 ? text.substr(at, length) : std::string_view("\xEF\xBF\xBD"));
      at += std::max<size_t>(length, 1);
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if (byte >= 0x20 && byte != 0x7F) out += c;
        break;
    }
    ++at;
  }
  return out;
}

size_t shownCharacterCount(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      at += std::max<size_t>(validUtf8Length(text, at), 1);
      ++count;
      continue;
    }
    if (byte >= 0x20 && byte != 0x7F) ++count;
    ++at;
  }
  return count;
}

// A number in the C locale in fixed notation with at most `decimals`
// decimals and no trailing zeros: "80", "123.45", "0.1".
std::string formatFixed(double value, int decimals) {
  char text[400];  // fixed notation of the largest double with a few decimals
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out(text, result.ptr);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

// A coordinate, with at most two decimals.
std::string formatCoordinate(double value) { return formatFixed(value, 2); }

// A value in dB for a label, with at most three decimals, so that the
// float 0.1f reads "0.1".
std::string formatDb(double value) { return formatFixed(value, 3); }

// digits * 10^exponent written exactly, without float noise: (3, -1) is
// "0.3", (25, -1) "2.5", (5, 2) "500".
std::string formatDecimal(long long digits, int exponent) {
  const bool negative = digits < 0;
  std::string text = std::to_string(negative ? -digits : digits);
  if (digits != 0 && exponent >= 0) {
    text.append(static_cast<size_t>(exponent), '0');
  } else if (digits != 0) {
    const size_t decimals = static_cast<size_t>(-exponent);
    if (text.size() <= decimals) text.insert(0, decimals - text.size() + 1, '0');
    text.insert(text.size() - decimals, 1, '.');
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return negative && digits != 0 ? "-" + text : text;
}

}  // namespace filtercalc
