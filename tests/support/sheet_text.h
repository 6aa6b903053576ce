// Shift_JIS text as the tests see it: expected sheets are kept in UTF-8 and
// converted to the bytes the program writes; columns are counted as a
// console shows them (a double-byte character takes two).
#ifndef FILTERCALC_TESTS_SUPPORT_SHEET_TEXT_H_
#define FILTERCALC_TESTS_SUPPORT_SHEET_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Converts between UTF-8 and code page 932; fails the test on bad input.
std::string toShiftJis(std::string_view utf8);
std::string fromShiftJis(std::string_view sjis);

// Splits at '\n'; the text after the last '\n' (usually empty) is the last
// element, so "a\nb\n" gives {"a", "b", ""}.
std::vector<std::string> splitLines(std::string_view text);

// Console columns of a Shift_JIS line: a lead byte of a double-byte
// character (0x81-0x9F, 0xE0-0xFC) and its trail byte count two, any other
// byte (ASCII, half-width katakana) one.
int displayWidth(std::string_view sjisLine);

// The 1-based columns at which `utf8Needle` (converted to Shift_JIS) starts
// in the Shift_JIS line, counted as displayWidth does. Matches only at
// character boundaries.
std::vector<int> columnsOf(std::string_view sjisLine, std::string_view utf8Needle);

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_SHEET_TEXT_H_
