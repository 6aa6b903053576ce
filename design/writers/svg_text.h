// Text and numbers as an SVG document writes them: character data escaped
// for XML, and numbers in the C locale, whatever the process's locale.
#ifndef FILTERCALC_DESIGN_WRITERS_SVG_TEXT_H_
#define FILTERCALC_DESIGN_WRITERS_SVG_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace filtercalc {

// The text of the project's drawings (the plot and the schematic): the font,
// and the ink of text and lines.
inline constexpr char kSvgFontFamily[] = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";
inline constexpr char kSvgInk[] = "#212529";
// DejaVu Sans, the usual fallback, averages about 0.6 em per character;
// texts are laid out with a little more so that neighbours never touch.
inline constexpr double kCharacterWidthEm = 0.64;

// Text as XML character data or attribute value: the five special
// characters escaped, control characters (which XML 1.0 forbids) dropped,
// and bytes that are not UTF-8 replaced by U+FFFD, so that any label gives
// a well-formed document.
std::string escapeXml(std::string_view text);

// The number of characters (Unicode code points) `text` shows once
// escaped (an entity is one, a byte replaced by U+FFFD one, a dropped
// control character none), for laying out text whose glyphs have about
// the same width.
size_t shownCharacterCount(std::string_view text);

// A number in fixed notation with at most `decimals` decimals and no
// trailing zeros: "80", "123.45", "0.1"; never "-0".
std::string formatFixed(double value, int decimals);

// A coordinate, with at most two decimals.
std::string formatCoordinate(double value);

// A value in dB for a label, with at most three decimals, so that the
// float 0.1f reads "0.1".
std::string formatDb(double value);

// digits * 10^exponent written exactly, without float noise: (3, -1) is
// "0.3", (25, -1) "2.5", (5, 2) "500".
std::string formatDecimal(long long digits, int exponent);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_SVG_TEXT_H_
