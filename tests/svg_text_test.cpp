// Text inside an SVG document: markup escaped, control characters dropped,
// bytes that are not UTF-8 replaced, and the characters counted as shown.
#include "design/writers/svg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using filtercalc::escapeSvgText;
using filtercalc::shownCharacterCount;

constexpr char kReplacement[] = "\xEF\xBF\xBD";

std::string replaced(int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += kReplacement;
  return out;
}

TEST(SvgText, EscapesDropsAndReplaces) {
  const struct {
    const char* what;
    std::string text;
    std::string escaped;
    size_t shown;
  } cases[] = {
      {"plain", "12.3 nH", "12.3 nH", 7},
      {"markup", "L & C <\"a\"> 'b'", "L &amp; C &lt;&quot;a&quot;&gt; &apos;b&apos;", 15},
      {"control characters", std::string("a\tb\nc\x01\x7F") + '\0' + "d", "abcd", 4},
      {"UTF-8 kept", "50 \u03A9, 4.7 \u00B5H, \U0001F600", "50 \u03A9, 4.7 \u00B5H, \U0001F600",
       15},
      {"a stray byte",
       "a\xFF"
       "b",
       "a" + replaced(1) + "b", 3},
      {"an overlong slash", "\xC0\xAF", replaced(2), 2},
      {"a surrogate", "\xED\xA0\x80", replaced(3), 3},
      {"a sequence cut short", "x\xE2\x82", "x" + replaced(2), 3},
      {"a noncharacter", "\xEF\xBF\xBE", replaced(3), 3},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", replaced(4), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(escapeSvgText(c.text), c.escaped);
    EXPECT_EQ(shownCharacterCount(c.text), c.shown);
  }
}

}  // namespace
