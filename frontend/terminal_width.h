// How wide the terminal draws East Asian ambiguous-width characters (the
// box-drawing characters and ≡ of the sheets), and how to find out.
//
// The probe asks the terminal, as editors do: it reports where the cursor
// is (ESC [6n, answered by ESC [row;column R), prints one box-drawing
// character, asks again, and takes the distance between the two columns.
// The character is then wiped out again. A terminal that does not answer
// within the time limit, or answers something else, counts as narrow, the
// more common kind; the user can say otherwise (see main.cpp).
#ifndef FILTERCALC_FRONTEND_TERMINAL_WIDTH_H_
#define FILTERCALC_FRONTEND_TERMINAL_WIDTH_H_

#include <cstddef>
#include <optional>
#include <string_view>

enum class AmbiguousWidth {
  kNarrow,  // one column: the text needs fillers
  kWide,    // two columns, as the sheets count them: the text stays as it is
};

// A cursor position report ESC [row;column R found in terminal input, and
// where it stands there: `begin` is its ESC, `end` one past its R.
struct CursorReport {
  int row;
  int column;
  size_t begin;
  size_t end;
};

// The first complete cursor position report in `input`, which may hold
// typed keys around it; nullopt while there is none (nothing yet, a report
// not complete yet, or something else).
std::optional<CursorReport> findCursorReport(std::string_view input);

// The width from the cursor columns before and after one box-drawing
// character: a step of two is wide, anything else narrow (one column, or
// a step that makes no sense, such as a wrap at the end of the line).
AmbiguousWidth widthFromColumns(int before, int after);

// Asks the terminal open as `tty` (the controlling terminal), waiting at
// most `timeoutMilliseconds` for each answer. Narrow when it cannot ask:
// not in the foreground, input already waiting, no answer.
AmbiguousWidth probeAmbiguousWidth(int tty, int timeoutMilliseconds);

#endif  // FILTERCALC_FRONTEND_TERMINAL_WIDTH_H_
