#include "tests/frontend/support/screen_text.h"

#include <algorithm>

namespace frontend_testing {
namespace {

// The length of the UTF-8 sequence that begins with `lead`.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

char32_t codePoint(std::string_view s) {
  const auto byte = [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i]));
  };
  switch (s.size()) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
             (byte(3) & 0x3F);
  }
}

int columnsOf(char32_t c) {
  const bool wide =
      (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
  return wide ? 2 : 1;
}

// Calls `visit(offset, column, columns)` for each character of the line:
// where it begins in the bytes and on the screen, and how wide it is.
template <typename Visit>
void forEachCharacter(std::string_view line, Visit visit) {
  int column = 1;
  for (size_t i = 0; i < line.size();) {
    const size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
    const int width = columnsOf(codePoint(line.substr(i, length)));
    visit(i, column, width);
    column += width;
    i += length;
  }
}

}  // namespace

std::string widenedForNarrowTerminal(std::string_view utf8) {
  static const struct {
    std::string_view character;
    std::string_view filler;
  } kFillers[] = {{"━", "━"}, {"┏", "━"}, {"┗", "━"}, {"┣", "━"}, {"┳", "━"},
                  {"╋", "━"}, {"┃", " "}, {"┓", " "}, {"┫", " "}, {"≡", " "}};
  std::string widened;
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = sequenceLength(static_cast<unsigned char>(utf8[i]));
    const std::string_view character = utf8.substr(i, length);
    widened += character;
    for (const auto& f : kFillers) {
      if (character == f.character) widened += f.filler;
    }
    i += length;
  }
  return widened;
}

int screenWidth(std::string_view line) {
  int width = 0;
  forEachCharacter(line, [&](size_t, int column, int columns) { width = column + columns - 1; });
  return width;
}

std::vector<int> screenColumnsOf(std::string_view line, std::string_view needle) {
  std::vector<int> columns;
  forEachCharacter(line, [&](size_t at, int column, int) {
    if (line.substr(at, needle.size()) == needle) columns.push_back(column);
  });
  return columns;
}

}  // namespace frontend_testing
