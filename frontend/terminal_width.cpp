#include "frontend/terminal_width.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include "frontend/write_all.h"

namespace {

constexpr std::string_view kAskCursorPosition = "\x1b[6n";
constexpr std::string_view kProbeCharacter = "━";  // UTF-8: this file is not converted
constexpr size_t kMaxNumberDigits = 5;

// Reads a decimal number of at most kMaxNumberDigits digits at `at`.
bool readNumber(std::string_view input, size_t& at, int& value) {
  const size_t start = at;
  value = 0;
  while (at < input.size() && at - start < kMaxNumberDigits && input[at] >= '0' &&
         input[at] <= '9') {
    value = value * 10 + (input[at] - '0');
    ++at;
  }
  return at > start;
}

bool expect(std::string_view input, size_t& at, char c) {
  if (at >= input.size() || input[at] != c) return false;
  ++at;
  return true;
}

// Reads the terminal's input one byte at a time until a cursor report is
// complete, so that nothing behind it is taken. What came before it are
// keys typed meanwhile, added to `typed`. Without a report, what came from
// an ESC on is taken for a broken or foreign answer of the terminal, which
// must not reach the calculator as if typed.
std::optional<CursorReport> readCursorReport(int tty, int timeoutMilliseconds, std::string& typed) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  std::string input;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{tty, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char c = 0;
    const ssize_t got = read(tty, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    input += c;
    if (const auto report = findCursorReport(input)) {
      typed += input.substr(0, report->begin);
      return report;
    }
  }
  typed += input.substr(0, input.find('\x1b'));
  return std::nullopt;
}

AmbiguousWidth measure(int tty, int timeoutMilliseconds, std::string& typed) {
  if (!writeAll(tty, kAskCursorPosition)) return AmbiguousWidth::kNarrow;
  const auto before = readCursorReport(tty, timeoutMilliseconds, typed);
  if (!before) return AmbiguousWidth::kNarrow;  // nothing was printed
  writeAll(tty, std::string(kProbeCharacter) + std::string(kAskCursorPosition));
  const auto after = readCursorReport(tty, timeoutMilliseconds, typed);
  // Back to where the character was printed, and the rest of that line
  // cleared: at the start of the program nothing stands right of the cursor.
  writeAll(tty, "\x1b[" + std::to_string(before->row) + ";" + std::to_string(before->column) +
                    "H\x1b[K");
  return after ? widthFromColumns(before->column, after->column) : AmbiguousWidth::kNarrow;
}

// Keys typed while the probe had the terminal go back into its input once
// the echo is on again, so that they are echoed once, as if typed now.
// Where the system does not allow it (TIOCSTI is switched off on newer
// kernels) they are lost. Only keys typed within the few milliseconds of
// the terminal's answers are at stake: the probe runs before the first
// prompt, and keys typed before it is started make it step aside.
void giveBack(int tty, std::string_view typed) {
  for (char c : typed) {
    if (ioctl(tty, TIOCSTI, &c) != 0) return;
  }
}

bool inputWaiting(int tty) {
  int waiting = 0;
  return ioctl(tty, FIONREAD, &waiting) != 0 || waiting > 0;
}

}  // namespace

std::optional<CursorReport> findCursorReport(std::string_view input) {
  for (size_t begin = input.find('\x1b'); begin != std::string_view::npos;
       begin = input.find('\x1b', begin + 1)) {
    size_t at = begin + 1;
    int row = 0;
    int column = 0;
    if (expect(input, at, '[') && readNumber(input, at, row) && expect(input, at, ';') &&
        readNumber(input, at, column) && expect(input, at, 'R')) {
      return CursorReport{row, column, begin, at};
    }
  }
  return std::nullopt;
}

AmbiguousWidth widthFromColumns(int before, int after) {
  return after - before == 2 ? AmbiguousWidth::kWide : AmbiguousWidth::kNarrow;
}

AmbiguousWidth probeAmbiguousWidth(int tty, int timeoutMilliseconds) {
  // A process in the background that changes the terminal's settings is
  // stopped; the terminal belongs to the foreground.
  if (tcgetpgrp(tty) != getpgrp()) return AmbiguousWidth::kNarrow;
  termios saved{};
  if (tcgetattr(tty, &saved) != 0) return AmbiguousWidth::kNarrow;

  // Ctrl-C and the like wait until the terminal is as it was.
  sigset_t ending;
  sigset_t previousMask;
  sigemptyset(&ending);
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previousMask);

  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  AmbiguousWidth width = AmbiguousWidth::kNarrow;
  std::string typed;
  // Without ICANON every byte waiting counts, a line begun but not ended
  // too: keys typed ahead of the probe stay for the calculator, unread.
  if (tcsetattr(tty, TCSANOW, &quiet) == 0 && !inputWaiting(tty)) {
    width = measure(tty, timeoutMilliseconds, typed);
  }
  tcsetattr(tty, TCSANOW, &saved);
  giveBack(tty, typed);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  return width;
}
