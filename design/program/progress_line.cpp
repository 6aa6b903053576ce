#include "design/program/progress_line.h"

#include <algorithm>
#include <cmath>

namespace filtercalc {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// "6 s", "2 min 5 s", "1 h 40 min": rounded up, at least a second.
std::string durationText(double seconds) {
  const long whole = std::max(1L, static_cast<long>(std::ceil(seconds)));
  char text[48];
  if (whole < 60) {
    std::snprintf(text, sizeof text, "%ld s", whole);
  } else if (whole < 3600) {
    std::snprintf(text, sizeof text, "%ld min %ld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld h %ld min", whole / 3600, whole % 3600 / 60);
  }
  return text;
}

}  // namespace

std::string progressText(int done, int total, double elapsedSeconds) {
  char text[128];
  const int percent = static_cast<int>(100LL * done / total);
  std::snprintf(text, sizeof text, "filtercalc-design: %d of %d trials (%d %%), ", done, total,
                percent);
  if (done == 0) return std::string(text) + "timing the first";
  const double left = elapsedSeconds * (total - done) / done;
  return std::string(text) + "about " + durationText(left) + " left";
}

ProgressLine::ProgressLine(std::FILE* terminal, int total)
    : terminal_(terminal), total_(total), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::show(int done) {
  const auto now = std::chrono::steady_clock::now();
  if (shownLength_ > 0 && now - drawnAt_ < kRedrawInterval) return;
  drawnAt_ = now;
  draw(progressText(done, total_, std::chrono::duration<double>(now - start_).count()));
}

void ProgressLine::showText(const std::string& text) {
  const auto now = std::chrono::steady_clock::now();
  if (shownLength_ > 0 && now - drawnAt_ < kRedrawInterval) return;
  drawnAt_ = now;
  draw(text);
}

void ProgressLine::clear() {
  if (shownLength_ == 0) return;
  draw("");
  std::fputc('\r', terminal_);
  std::fflush(terminal_);
}

void ProgressLine::draw(const std::string& text) {
  std::string line = "\r" + text;
  if (text.size() < shownLength_) line.append(shownLength_ - text.size(), ' ');
  std::fputs(line.c_str(), terminal_);
  std::fflush(terminal_);
  shownLength_ = text.empty() ? 0 : text.size();
}

}  // namespace filtercalc
