// The closing key on a real terminal: the program runs on a pseudo-terminal,
// gets its answers typed, and waits for one key without echo; afterwards
// the terminal's settings are as they were and no byte of the key is left.
// Job control at the key: Ctrl-Z, a stop from outside, a stop in the middle
// of handing the terminal back, and signals that were ignored from the start.
//
// Every wait has a deadline; a program that does not do what is expected in
// time is killed and the test fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/expected_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using testing_support::kTypicalRecord;

constexpr auto kDeadline = std::chrono::seconds(10);
// The answers of the typical low-pass run, which ends at the key.
const std::string kAnswers = "1\n50\n2\n40\n10\n12\n";

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

bool inKeyMode(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

// Reads what the program writes until it is quiet for `quietMs`.
std::string drain(int fd, int quietMs) {
  std::string text;
  pollfd p{fd, POLLIN, 0};
  char buffer[4096];
  while (poll(&p, 1, quietMs) > 0) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

int statusCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// How the program is started on the terminal.
struct Launch {
  // Set to SIG_IGN before the program starts, as `trap '' INT` in a shell.
  std::vector<int> ignoredSignals;
  // Between the test and the program, a stand-in job-control shell: it
  // starts the program in a foreground process group of its own (a stop
  // takes effect only in a group with a parent in the same session), writes
  // 'S' to the test when the program stops, and continues it when told.
  bool underShell = false;
  // LD_PRELOAD of the program. The calculator is linked statically and
  // loads no library, so with a preload the same program linked
  // dynamically is started instead.
  const char* preload = nullptr;
};

class KeyWaitRun {
 public:
  explicit KeyWaitRun(const Launch& launch) {
    std::string pattern = (fs::temp_directory_path() / "filtercalc-pty-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    std::ofstream(dir_ / "flda.c") << kTypicalRecord;
    if (pipe2(report_, O_CLOEXEC) != 0 || pipe2(resume_, O_CLOEXEC) != 0)
      ADD_FAILURE() << "pipe failed";
    child_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      if (launch.underShell) runStandInShell(launch);
      startProgram(launch);
    }
    close(report_[1]);
    close(resume_[0]);
    if (child_ < 0) {
      ADD_FAILURE() << "forkpty failed";
      return;
    }
    // Held open so that the settings can still be read after the exit.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    tcgetattr(slave_, &before_);
    if (!launch.underShell) {
      program_ = child_;
    } else if (!readReport(&program_, sizeof program_)) {
      ADD_FAILURE() << "the stand-in shell did not start the program";
    }
  }

  ~KeyWaitRun() {
    if (child_ > 0 && !reaped_) killAndReap();
    close(slave_);
    close(master_);
    close(report_[0]);
    close(resume_[1]);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  pid_t program() const { return program_; }
  const termios& before() const { return before_; }
  termios settings() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }
  void setSettings(const termios& t) { tcsetattr(slave_, TCSANOW, &t); }

  bool type(const std::string& bytes) {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Waits until the terminal is (or is no longer) in the program's key mode.
  bool waitForKeyMode(bool keyMode) {
    const auto deadline = Clock::now() + kDeadline;
    do {
      output_ += drain(master_, 20);
      if (inKeyMode(settings()) == keyMode) return true;
    } while (Clock::now() < deadline);
    return false;
  }

  // Under the shell: true when the program has stopped.
  bool waitForStopReport() {
    char mark = 0;
    return readReport(&mark, 1) && mark == 'S';
  }
  bool resume() { return write(resume_[1], "R", 1) == 1; }

  // Started directly: true when the program has stopped.
  bool waitForStop() {
    const auto deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG | WUNTRACED) == child_) return WIFSTOPPED(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  bool stillRunning() {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) != child_) return true;
    reaped_ = true;
    status_ = statusCode(status);
    return false;
  }

  // The exit status (128 + signal when a signal ended it); -1 and a
  // failure when it has not ended in time, and then it is killed.
  int waitForExit() {
    const auto deadline = Clock::now() + kDeadline;
    while (!reaped_ && Clock::now() < deadline) {
      if (!stillRunning()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!reaped_) {
      ADD_FAILURE() << "the program did not end in time";
      killAndReap();
      return -1;
    }
    return status_;
  }

  // What the terminal showed since the last call.
  std::string output() {
    output_ += drain(master_, 50);
    return std::exchange(output_, std::string());
  }

  bool inputLeftOver() const {
    pollfd input{slave_, POLLIN, 0};
    return poll(&input, 1, 50) > 0;
  }

 private:
  [[noreturn]] void startProgram(const Launch& launch) {
    for (int signal : launch.ignoredSignals) ::signal(signal, SIG_IGN);
    if (launch.preload != nullptr) {
      setenv("LD_PRELOAD", launch.preload, 1);
      // A sanitizer runtime insists on being loaded first; the preloaded
      // library needs none of it.
      setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    }
    if (chdir(dir_.c_str()) != 0) _exit(120);
    const char* program = launch.preload != nullptr ? FILTERCALC_DYNAMIC_BINARY : FILTERCALC_BINARY;
    execl(program, program, static_cast<char*>(nullptr));
    _exit(121);
  }

  [[noreturn]] void runStandInShell(const Launch& launch) {
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      startProgram(launch);
    }
    setpgid(program, program);
    if (write(report_[1], &program, sizeof program) != sizeof program) _exit(122);
    int status = 0;
    while (waitpid(program, &status, WUNTRACED) == program && WIFSTOPPED(status)) {
      char go = 0;
      if (write(report_[1], "S", 1) != 1 || read(resume_[0], &go, 1) != 1) _exit(122);
      kill(-program, SIGCONT);
    }
    _exit(statusCode(status));
  }

  bool readReport(void* data, size_t size) {
    pollfd p{report_[0], POLLIN, 0};
    const int waitMs = static_cast<int>(std::chrono::milliseconds(kDeadline).count());
    return poll(&p, 1, waitMs) > 0 && read(report_[0], data, size) == static_cast<ssize_t>(size);
  }

  void killAndReap() {
    if (program_ > 0) kill(program_ == child_ ? program_ : -program_, SIGKILL);
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    reaped_ = true;
  }

  fs::path dir_;
  int master_ = -1;
  int slave_ = -1;
  int report_[2] = {-1, -1};
  int resume_[2] = {-1, -1};
  pid_t child_ = -1;    // the program, or the stand-in shell
  pid_t program_ = -1;  // the program
  bool reaped_ = false;
  int status_ = -1;
  termios before_{};
  std::string output_;
};

TEST(KeyWait, OneKeyWithoutEchoOnATerminal) {
  const struct {
    const char* name;
    std::string key;
    int status;
  } cases[] = {
      {"Enter", "\r", 13},
      {"letter", "x", 'x'},
      {"cursor up", "\x1b[A", 27},
      {"function key F5", "\x1b[15~", 27},
      {"Ctrl-C ends the program by its signal", "\x03", 128 + SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyWaitRun run({});
    ASSERT_TRUE(run.type(kAnswers));
    ASSERT_TRUE(run.waitForKeyMode(true));
    EXPECT_TRUE(inKeyMode(run.settings()));
    run.output();

    ASSERT_TRUE(run.type(c.key));
    EXPECT_EQ(run.waitForExit(), c.status);
    const std::string afterKey = run.output();
    EXPECT_EQ(afterKey.find_first_not_of("\r\n^C"), std::string::npos) << afterKey;
    EXPECT_TRUE(sameSettings(run.before(), run.settings()));
    EXPECT_FALSE(run.inputLeftOver());
  }
}

// Ctrl-Z at the key: the program stops with the terminal as it was, and
// continued it waits for the key again without echo.
TEST(KeyWait, CtrlZHandsTheTerminalBackUntilContinued) {
  Launch launch;
  launch.underShell = true;
  KeyWaitRun run(launch);
  ASSERT_TRUE(run.type(kAnswers));
  ASSERT_TRUE(run.waitForKeyMode(true));
  ASSERT_TRUE(run.type("\x1a"));  // Ctrl-Z
  ASSERT_TRUE(run.waitForStopReport());
  EXPECT_TRUE(sameSettings(run.before(), run.settings()));

  ASSERT_TRUE(run.resume());
  ASSERT_TRUE(run.waitForKeyMode(true));
  EXPECT_TRUE(inKeyMode(run.settings()));
  ASSERT_TRUE(run.type("y"));
  EXPECT_EQ(run.waitForExit(), 'y');
  EXPECT_TRUE(sameSettings(run.before(), run.settings()));
}

// A stop that the program cannot catch (kill -STOP), during which the shell
// puts its own settings back as shells do for a stopped job; continued (fg,
// kill -CONT), the program takes up key mode again: the key is read at
// once and not echoed.
TEST(KeyWait, KeyModeIsTakenUpAgainAfterAStopFromOutside) {
  KeyWaitRun run({});
  ASSERT_TRUE(run.type(kAnswers));
  ASSERT_TRUE(run.waitForKeyMode(true));
  run.output();
  ASSERT_EQ(kill(run.program(), SIGSTOP), 0);
  ASSERT_TRUE(run.waitForStop());
  run.setSettings(run.before());

  ASSERT_EQ(kill(run.program(), SIGCONT), 0);
  ASSERT_TRUE(run.waitForKeyMode(true)) << "the terminal stayed canonical with echo";
  ASSERT_TRUE(run.type("x"));
  EXPECT_EQ(run.waitForExit(), 'x');
  EXPECT_EQ(run.output().find('x'), std::string::npos) << "the key was echoed";
  EXPECT_TRUE(sameSettings(run.before(), run.settings()));
}

// A stop that arrives just after the terminal has been handed back, before
// the key wait has ended: the program stops with the terminal as it was,
// and continued it does not go back into key mode, so the shell gets its
// terminal as it was. A preloaded library raises the stop at that moment.
TEST(KeyWait, AStopWhileHandingTheTerminalBackLeavesItAsItWas) {
  Launch launch;
  launch.underShell = true;
  launch.preload = FILTERCALC_STOP_AFTER_RESTORE;
  KeyWaitRun run(launch);
  ASSERT_TRUE(run.type(kAnswers));
  ASSERT_TRUE(run.waitForKeyMode(true));
  ASSERT_TRUE(run.type("y"));
  ASSERT_TRUE(run.waitForStopReport()) << "the preloaded library did not stop the program";
  EXPECT_TRUE(sameSettings(run.before(), run.settings()));

  ASSERT_TRUE(run.resume());
  EXPECT_EQ(run.waitForExit(), 'y');
  EXPECT_TRUE(sameSettings(run.before(), run.settings()));
}

// A signal ignored when the program starts stays ignored at the key: the
// program goes on waiting in key mode and the next key ends it as usual.
TEST(KeyWait, SignalsIgnoredFromTheStartStayIgnored) {
  const struct {
    const char* name;
    int signal;
    const char* key;  // the key that sends it, or none: sent with kill
  } cases[] = {
      {"Ctrl-C", SIGINT, "\x03"},
      {"Ctrl-\\", SIGQUIT, "\x1c"},
      {"Ctrl-Z", SIGTSTP, "\x1a"},
      {"hangup", SIGHUP, nullptr},
      {"termination request", SIGTERM, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    launch.underShell = true;
    launch.ignoredSignals = {c.signal};
    KeyWaitRun run(launch);
    ASSERT_TRUE(run.type(kAnswers));
    ASSERT_TRUE(run.waitForKeyMode(true));
    if (c.key != nullptr) {
      ASSERT_TRUE(run.type(c.key));
    } else {
      ASSERT_EQ(kill(run.program(), c.signal), 0);
    }
    // The terminal delivers its signals from a worker of its own; give the
    // signal the time to arrive before the key is typed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(run.stillRunning()) << "ended by the ignored signal";
    EXPECT_TRUE(inKeyMode(run.settings()));
    ASSERT_TRUE(run.type("x"));
    EXPECT_EQ(run.waitForExit(), 'x');
    EXPECT_TRUE(sameSettings(run.before(), run.settings()));
  }
}

}  // namespace
