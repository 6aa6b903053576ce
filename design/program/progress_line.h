// The progress of the tolerance trials on a terminal: one line on standard
// error,
//
//   filtercalc-design: 41250 of 100000 trials (41 %), about 6 s left
//
// redrawn in place at most ten times a second and cleared at the end. It is
// redrawn with a carriage return and the new text, padded with spaces over
// whatever the last one left, and cleared the same way, so it needs no
// terminal control sequence and no knowledge of the terminal's kind. The
// time left assumes the trials still to come take as long as those done.
#ifndef FILTERCALC_DESIGN_PROGRAM_PROGRESS_LINE_H_
#define FILTERCALC_DESIGN_PROGRAM_PROGRESS_LINE_H_

#include <chrono>
#include <cstdio>
#include <string>

namespace filtercalc {

// The line's text after `elapsedSeconds` with `done` of `total` trials done.
std::string progressText(int done, int total, double elapsedSeconds);

class ProgressLine {
 public:
  ProgressLine(std::FILE* terminal, int total);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { clear(); }

  // Shows the count, unless the line was drawn less than 0.1 s ago.
  void show(int done);
  // Shows a text of the caller's instead (the search of --yield), by the
  // same rule.
  void showText(const std::string& text);
  // Blanks the line and puts the cursor back at its start (once drawn).
  void clear();

 private:
  void draw(const std::string& text);

  std::FILE* terminal_;
  int total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawnAt_{};
  size_t shownLength_ = 0;  // of the text on the line now; 0 when none
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PROGRAM_PROGRESS_LINE_H_
