// The width probe: the terminal's cursor reports parsed, and the probe
// run on a pseudo-terminal whose other end plays a terminal that answers
// narrow, wide, late, wrongly or not at all.
#include "frontend/terminal_width.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

TEST(TerminalWidth, CursorReportsAreFoundInTheTerminalsInput) {
  const struct {
    const char* what;
    std::string input;
    std::optional<CursorReport> report;  // row, column, begin, end
  } cases[] = {
      {"a report", "\x1b[24;80R", CursorReport{24, 80, 0, 8}},
      {"a report after typed keys", "12 \x1b[3;1R", CursorReport{3, 1, 3, 9}},
      {"a report after a cursor key", "\x1b[A\x1b[3;17R", CursorReport{3, 17, 3, 10}},
      {"only the first of two", "\x1b[1;1R\x1b[1;3R", CursorReport{1, 1, 0, 6}},
      {"no answer at all", "", std::nullopt},
      {"half a report", "\x1b[24;8", std::nullopt},
      {"only the escape", "\x1b", std::nullopt},
      {"no row", "\x1b[;5R", std::nullopt},
      {"no column", "\x1b[5;R", std::nullopt},
      {"another reply (device attributes)", "\x1b[?1;2c", std::nullopt},
      {"a wrong final byte", "\x1b[5;3H", std::nullopt},
      {"garbage", "abc;12R", std::nullopt},
      {"a number too long to be a position", "\x1b[1234567;1R", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto report = findCursorReport(c.input);
    ASSERT_EQ(report.has_value(), c.report.has_value());
    if (!report) continue;
    EXPECT_EQ(report->row, c.report->row);
    EXPECT_EQ(report->column, c.report->column);
    EXPECT_EQ(report->begin, c.report->begin);
    EXPECT_EQ(report->end, c.report->end);
  }
}

TEST(TerminalWidth, TwoColumnsAreWideAnythingElseNarrow) {
  EXPECT_EQ(widthFromColumns(1, 3), AmbiguousWidth::kWide);
  EXPECT_EQ(widthFromColumns(40, 42), AmbiguousWidth::kWide);
  EXPECT_EQ(widthFromColumns(1, 2), AmbiguousWidth::kNarrow);
  EXPECT_EQ(widthFromColumns(80, 80), AmbiguousWidth::kNarrow);  // at the right margin
  EXPECT_EQ(widthFromColumns(80, 1), AmbiguousWidth::kNarrow);   // wrapped
}

// ---------------------------------------------------------------------------
// The probe on a pseudo-terminal.

enum class Answers { kBoth, kFirstOnly, kNone, kOtherReply, kHalf };

struct PlayedTerminal {
  int characterColumns = 1;  // how wide it draws the probe's character
  Answers answers = Answers::kBoth;
  std::string typedBefore;  // keys typed before the probe starts
  std::string typedDuring;  // keys typed just before its first answer
};

struct ProbeRun {
  char width = '?';       // 'N' or 'W'
  bool restored = false;  // the terminal's settings as before
  long milliseconds = -1;
  std::string written;    // what the probe wrote to the terminal
  std::string leftInput;  // what the calculator would read next
};

constexpr int kTimeoutMilliseconds = 250;
constexpr char kCursorQuery[] = "\x1b[6n";
constexpr int kRow = 5;

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// In the child, on the pseudo-terminal as its controlling terminal: waits
// for the go, probes, and reports on `report`.
[[noreturn]] void probeInChild(int go, int report) {
  char byte;
  if (read(go, &byte, 1) != 1) _exit(3);
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  const auto start = std::chrono::steady_clock::now();
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
  const AmbiguousWidth width = probeAmbiguousWidth(tty, kTimeoutMilliseconds);
  const long elapsed = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count());
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  // Everything still waiting in the input, a line not ended included.
  termios raw = after;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  std::string left;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  char buffer[256];
  while (poll(&input, 1, 100) > 0) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    left.append(buffer, static_cast<size_t>(got));
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &after);
  std::ostringstream out;
  out << (width == AmbiguousWidth::kWide ? 'W' : 'N') << ' ' << sameSettings(before, after) << ' '
      << elapsed << '\n'
      << left;
  const std::string text = out.str();
  if (write(report, text.data(), text.size()) < 0) _exit(4);
  _exit(0);
}

std::string answerTo(int query, const PlayedTerminal& terminal) {
  const std::string position = "\x1b[" + std::to_string(kRow) + ";";
  if (query == 1) {
    switch (terminal.answers) {
      case Answers::kNone:
        return "";
      case Answers::kOtherReply:
        return "\x1b[?1;2c";
      case Answers::kHalf:
        return position;
      default:
        return terminal.typedDuring + position + "1R";
    }
  }
  if (query == 2 && terminal.answers != Answers::kFirstOnly) {
    return position + std::to_string(1 + terminal.characterColumns) + "R";
  }
  return "";
}

ProbeRun runProbe(const PlayedTerminal& terminal) {
  ProbeRun run;
  int go[2];
  int report[2];
  if (pipe(go) != 0 || pipe(report) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty failed";
    return run;
  }
  if (pid == 0) {
    close(go[1]);
    close(report[0]);
    probeInChild(go[0], report[1]);
  }
  close(go[0]);
  close(report[1]);

  if (!terminal.typedBefore.empty()) {
    if (write(master, terminal.typedBefore.data(), terminal.typedBefore.size()) < 0) {
      ADD_FAILURE() << "cannot type";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // until the line has it
  }
  std::string echo;  // the echo of the keys typed before, not the probe's
  pollfd quiet{master, POLLIN, 0};
  char buffer[256];
  while (poll(&quiet, 1, 20) > 0) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    echo.append(buffer, static_cast<size_t>(got));
  }
  if (write(go[1], "g", 1) != 1) ADD_FAILURE() << "cannot start the probe";

  // Play the terminal until the child reports.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string reported;
  int answered = 0;
  pollfd fds[2] = {{master, POLLIN, 0}, {report[0], POLLIN, 0}};
  bool reportDone = false;
  while (!reportDone && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 50) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) run.written.append(buffer, static_cast<size_t>(got));
    }
    size_t queries = 0;
    for (size_t at = run.written.find(kCursorQuery); at != std::string::npos;
         at = run.written.find(kCursorQuery, at + 1)) {
      ++queries;
    }
    while (answered < static_cast<int>(queries)) {
      const std::string answer = answerTo(++answered, terminal);
      if (!answer.empty() && write(master, answer.data(), answer.size()) < 0) {
        ADD_FAILURE() << "cannot answer";
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t got = read(report[0], buffer, sizeof buffer);
      if (got > 0) {
        reported.append(buffer, static_cast<size_t>(got));
      } else {
        reportDone = true;
      }
    }
  }
  if (!reportDone) {
    ADD_FAILURE() << "the probe did not end in time";
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  close(go[1]);
  close(report[0]);

  std::istringstream fields(reported);
  int restored = 0;
  fields >> run.width >> restored >> run.milliseconds;
  run.restored = restored == 1;
  fields.get();  // the line end
  run.leftInput.assign(std::istreambuf_iterator<char>(fields), {});
  return run;
}

TEST(TerminalWidth, TheProbeReadsTheColumnsOfOneBoxDrawingCharacter) {
  const std::string wipeOut = "\x1b[5;1H\x1b[K";
  const struct {
    const char* what;
    PlayedTerminal terminal;
    char width;
    std::string written;
  } cases[] = {
      {"a narrow terminal",
       {1, Answers::kBoth, "", ""},
       'N',
       std::string("\x1b[6n━\x1b[6n") + wipeOut},
      {"a wide terminal",
       {2, Answers::kBoth, "", ""},
       'W',
       std::string("\x1b[6n━\x1b[6n") + wipeOut},
      // Nothing is printed before the terminal has shown that it answers.
      {"no answer at all", {2, Answers::kNone, "", ""}, 'N', "\x1b[6n"},
      {"another reply", {2, Answers::kOtherReply, "", ""}, 'N', "\x1b[6n"},
      {"half an answer", {2, Answers::kHalf, "", ""}, 'N', "\x1b[6n"},
      {"the first answer only",
       {2, Answers::kFirstOnly, "", ""},
       'N',
       std::string("\x1b[6n━\x1b[6n") + wipeOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProbeRun run = runProbe(c.terminal);
    EXPECT_EQ(run.width, c.width);
    EXPECT_EQ(run.written, c.written);
    EXPECT_TRUE(run.restored);
    EXPECT_EQ(run.leftInput, "") << "nothing of an answer may be left for the calculator";
    // One wait per answer that does not come, each cut off in time.
    EXPECT_LT(run.milliseconds, 3 * kTimeoutMilliseconds);
  }
}

TEST(TerminalWidth, KeysTypedAheadOfTheProbeAreLeftForTheCalculator) {
  const ProbeRun run = runProbe({2, Answers::kBoth, "1 50", ""});
  EXPECT_EQ(run.width, 'N');
  EXPECT_EQ(run.written, "") << "the probe must not ask while keys are waiting";
  EXPECT_EQ(run.leftInput, "1 50");
  EXPECT_TRUE(run.restored);
}

// A key typed while the probe waits for its answer comes before the answer
// in the terminal's input. The answer itself never reaches the calculator;
// the key goes back into the input where the system allows that (TIOCSTI).
TEST(TerminalWidth, AKeyTypedDuringTheProbeIsNotTakenForItsAnswer) {
  const ProbeRun run = runProbe({2, Answers::kBoth, "", "3"});
  EXPECT_EQ(run.width, 'W');
  EXPECT_TRUE(run.leftInput == "3" || run.leftInput.empty()) << run.leftInput;
  EXPECT_TRUE(run.restored);
}

}  // namespace
