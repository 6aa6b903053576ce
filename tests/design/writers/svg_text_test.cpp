// Text inside an SVG document: markup escaped, control characters dropped,
// bytes that are not UTF-8 replaced, the characters counted as shown, and
// numbers in the C locale.
#include "design/writers/svg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace filtercalc;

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
    EXPECT_EQ(escapeXml(c.text), c.escaped);
    EXPECT_EQ(shownCharacterCount(c.text), c.shown);
  }
}

TEST(SvgText, EscapesMarkupDropsControlsAndReplacesBrokenUtf8) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"a < b & c > \"d\" 'e'", "a &lt; b &amp; c &gt; &quot;d&quot; &apos;e&apos;"},
      {"tab\there\x01\x7f", "tabhere"},
      {"\xc2\xb5H, \xe2\x80\x94, \xf0\x9f\x98\x80", "\xc2\xb5H, \xe2\x80\x94, \xf0\x9f\x98\x80"},
      {"\xff", "\xef\xbf\xbd"},              // not a lead byte
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},  // an overlong '/'
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
      {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},  // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(escapeXml(c.in), c.out) << c.in;
}

TEST(SvgText, NumbersAreShortAndExact) {
  EXPECT_EQ(formatFixed(80.0, 2), "80");
  EXPECT_EQ(formatFixed(123.454, 2), "123.45");
  EXPECT_EQ(formatFixed(-0.001, 2), "0");
  EXPECT_EQ(formatCoordinate(12.005), "12.01");
  EXPECT_EQ(formatDb(static_cast<double>(0.1f)), "0.1");
  EXPECT_EQ(formatDecimal(3, -1), "0.3");
  EXPECT_EQ(formatDecimal(25, -1), "2.5");
  EXPECT_EQ(formatDecimal(5, 2), "500");
  EXPECT_EQ(formatDecimal(-5, -3), "-0.005");
  EXPECT_EQ(formatDecimal(0, -3), "0");
}

}  // namespace
