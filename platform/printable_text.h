// Quoting what was typed (an option's value, a file name) in a message of
// one line: every control character is shown as '?', so that a newline or
// an escape sequence in an argument can neither split the message nor act
// on the terminal.
#ifndef FILTERCALC_PLATFORM_PRINTABLE_TEXT_H_
#define FILTERCALC_PLATFORM_PRINTABLE_TEXT_H_

#include <string>
#include <string_view>

namespace filtercalc {

// `text` with every control character (below 0x20, and 0x7f) replaced by '?'.
std::string printable(std::string_view text);

}  // namespace filtercalc

#endif  // FILTERCALC_PLATFORM_PRINTABLE_TEXT_H_
