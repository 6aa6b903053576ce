#include "tests/support/sheet_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

namespace testing_support {
namespace {

std::string convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
    return {};
  }
  std::string in(text);
  std::string out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    ADD_FAILURE() << "cannot convert text to " << to << " at byte " << (in.size() - inLeft)
                  << " (errno " << errno << ")";
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

std::string toShiftJis(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8"); }

std::string fromShiftJis(std::string_view sjis) { return convert(sjis, "UTF-8", "CP932"); }

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

int displayWidth(std::string_view line) {
  int columns = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (isLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) {
      ++i;
      columns += 2;
    } else {
      columns += 1;
    }
  }
  return columns;
}

std::vector<int> columnsOf(std::string_view line, std::string_view utf8Needle) {
  const std::string needle = toShiftJis(utf8Needle);
  std::vector<int> columns;
  int column = 1;
  for (size_t i = 0; i < line.size();) {
    if (line.substr(i, needle.size()) == needle) columns.push_back(column);
    const bool wide = isLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size();
    i += wide ? 2 : 1;
    column += wide ? 2 : 1;
  }
  return columns;
}

}  // namespace testing_support
