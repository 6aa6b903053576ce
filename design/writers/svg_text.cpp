#include "design/writers/svg_text.h"

#include <cstdint>

namespace filtercalc {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence of a non-ASCII character
// that starts at text[at], or 0 when the bytes there are none: a stray
// continuation byte, an overlong form, a surrogate, a code point beyond
// U+10FFFF or one of the noncharacters U+FFFE and U+FFFF (which XML 1.0
// excludes).
size_t sequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  std::uint32_t smallest = 0;  // the least code point this length may encode
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  std::uint32_t code = lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool nonCharacter = code == 0xFFFE || code == 0xFFFF;
  if (code < smallest || code > 0x10FFFF || surrogate || nonCharacter) return 0;
  return length;
}

// Calls shown(piece) for each character of `text` as it is written into
// the document, and nothing for a dropped control character.
template <typename Shown>
void forEachShownCharacter(std::string_view text, Shown shown) {
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      const size_t length = sequenceLength(text, at);
      shown(length > 0 ? text.substr(at, length) : kReplacementCharacter);
      at += length > 0 ? length : 1;
      continue;
    }
    switch (text[at]) {
      case '&':
        shown("&amp;");
        break;
      case '<':
        shown("&lt;");
        break;
      case '>':
        shown("&gt;");
        break;
      case '"':
        shown("&quot;");
        break;
      case '\'':
        shown("&apos;");
        break;
      default:
        if (byte >= 0x20 && byte != 0x7F) shown(text.substr(at, 1));
        break;
    }
    ++at;
  }
}

}  // namespace

std::string escapeSvgText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  forEachShownCharacter(text, [&](std::string_view piece) { out += piece; });
  return out;
}

size_t shownCharacterCount(std::string_view text) {
  size_t count = 0;
  forEachShownCharacter(text, [&](std::string_view) { ++count; });
  return count;
}

}  // namespace filtercalc
