// UTF-8 text as a terminal shows it that draws East Asian ambiguous-width
// characters one column wide (tmux, and most terminal emulators): what the
// sheets must look like there, and in which columns things stand.
#ifndef FILTERCALC_TESTS_FRONTEND_SUPPORT_SCREEN_TEXT_H_
#define FILTERCALC_TESTS_FRONTEND_SUPPORT_SCREEN_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace frontend_testing {

// The text with the filler that completes each ambiguous-width character
// of the sheets to two columns: ━ after ━ ┏ ┗ ┣ ┳ ╋, a space after ┃ ┓ ┫ ≡.
std::string widenedForNarrowTerminal(std::string_view utf8);

// Columns on such a terminal: two for the full-width forms (U+FF01 to
// U+FF60, U+FFE0 to U+FFE6) and for the ideographic space, kana and kanji
// (U+3000 to U+9FFF), one for everything else, the box-drawing
// characters, ≡ and the half-width katakana included.
int screenWidth(std::string_view utf8Line);

// The 1-based columns at which `needle` begins in the line.
std::vector<int> screenColumnsOf(std::string_view utf8Line, std::string_view needle);

}  // namespace frontend_testing

#endif  // FILTERCALC_TESTS_FRONTEND_SUPPORT_SCREEN_TEXT_H_
