// Text inside an SVG (XML 1.0) document. Whatever a caller passes as a
// title, a label or a value, the document stays well formed: the five
// characters that XML gives a meaning are written as entities, control
// characters (which XML 1.0 forbids, escaped or not) are dropped, and bytes
// that are not well-formed UTF-8 (the document's declared encoding) are
// each replaced by U+FFFD, the replacement character. Tab, line feed and
// carriage return are control characters too: a label is one line.
#ifndef FILTERCALC_DESIGN_WRITERS_SVG_TEXT_H_
#define FILTERCALC_DESIGN_WRITERS_SVG_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace filtercalc {

// `text` as XML character data or as the value of a quoted attribute.
std::string escapeSvgText(std::string_view text);

// The number of characters (Unicode code points) `text` shows once
// escaped, for laying out text whose glyphs have about the same width.
size_t shownCharacterCount(std::string_view text);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_SVG_TEXT_H_
