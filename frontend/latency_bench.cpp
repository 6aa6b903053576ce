// How long the sheet takes to come after the last answer: through the
// front end onto a terminal, next to the calculator writing into a file.
//
// Both ways run on a pseudo-terminal that this program plays, the answers
// typed into it, the calculator reading them (and its closing key) from the
// terminal. The clock starts when the last answer is typed (after its
// prompt has come). Through the front end it stops when the last byte of
// the sheet arrives on the terminal; with the calculator's output in a
// file, when the file holds its last byte (watched with inotify). The two
// ways alternate, and each is reported as the median of its runs.
//
//   filtercalc_frontend_latency [RUNS]     (default 51 of each)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The typical low-pass run; the last answer is the bottom frequency.
constexpr char kFirstAnswers[] = "1\n50\n2\n40\n10\n";
constexpr char kLastAnswer[] = "12\n";
constexpr char kLastPrompt[] = "Bottom Frequency";
constexpr int kDeadlineSeconds = 10;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "filtercalc_frontend_latency: error: %s\n", what.c_str());
  std::exit(1);
}

void writeAll(int fd, const std::string& bytes) {
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    fail("cannot type into the terminal");
  }
}

// Appends what is there to read within `milliseconds`; false if nothing.
bool readSome(int fd, std::string& into, int milliseconds) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, milliseconds) <= 0) return false;
  char buffer[65536];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  into.append(buffer, static_cast<size_t>(got));
  return true;
}

bool inKeyMode(int master) {
  termios now{};
  return tcgetattr(master, &now) == 0 && (now.c_lflag & ICANON) == 0;
}

struct Session {
  pid_t pid = -1;
  int master = -1;
};

// Starts `program` on a new pseudo-terminal in `directory`, its standard
// output into `outputFile` when one is given.
Session start(const std::string& program, const std::vector<std::string>& arguments,
              const fs::path& directory, const std::string& outputFile) {
  Session session;
  session.pid = forkpty(&session.master, nullptr, nullptr, nullptr);
  if (session.pid < 0) fail("forkpty failed");
  if (session.pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (!outputFile.empty()) {
      const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
      close(out);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return session;
}

void finish(Session& session) {
  const auto deadline = Clock::now() + std::chrono::seconds(kDeadlineSeconds);
  while (!inKeyMode(session.master)) {
    std::string ignored;
    readSome(session.master, ignored, 1);
    if (Clock::now() > deadline) fail("the calculator did not wait for its key");
  }
  writeAll(session.master, "q");
  std::string rest;
  while (readSome(session.master, rest, 1000)) {
  }
  int status = 0;
  waitpid(session.pid, &status, 0);
  close(session.master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 'q') fail("the run did not end with the key");
}

std::string fileText(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return text;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

// Through the front end. `tail` is the end of the sheet as the terminal
// gets it; empty for the first run, which learns it.
double throughFrontEnd(const fs::path& directory, std::string& tail) {
  Session session = start(FILTERCALC_FRONTEND_BINARY, {"--ambiguous-width=narrow"}, directory, "");
  std::string screen;
  writeAll(session.master, kFirstAnswers);
  const auto deadline = Clock::now() + std::chrono::seconds(kDeadlineSeconds);
  while (screen.find(kLastPrompt) == std::string::npos) {
    readSome(session.master, screen, 10);
    if (Clock::now() > deadline) fail("no last prompt through the front end");
  }
  screen.clear();
  const auto typed = Clock::now();
  writeAll(session.master, kLastAnswer);
  if (tail.empty()) {
    // Learn the tail: everything up to the key wait, then quiet.
    while (!inKeyMode(session.master)) readSome(session.master, screen, 1);
    while (readSome(session.master, screen, 200)) {
    }
    tail = screen.substr(screen.size() - std::min<size_t>(screen.size(), 400));
    finish(session);
    return -1;
  }
  while (!screen.ends_with(tail)) {
    readSome(session.master, screen, 10);
    if (Clock::now() > deadline) fail("the sheet did not come through the front end");
  }
  const auto arrived = Clock::now();
  finish(session);
  return std::chrono::duration<double, std::micro>(arrived - typed).count();
}

// The calculator alone, its output into a file. `size` is the file's
// final size; 0 for the first run, which learns it.
double intoFile(const fs::path& directory, const fs::path& file, size_t& size) {
  fs::remove(file);
  Session session = start(FILTERCALC_BINARY, {}, directory, file.string());
  writeAll(session.master, kFirstAnswers);
  const auto deadline = Clock::now() + std::chrono::seconds(kDeadlineSeconds);
  std::string echo;
  while (fileText(file).find(kLastPrompt) == std::string::npos) {
    readSome(session.master, echo, 1);
    if (Clock::now() > deadline) fail("no last prompt in the file");
  }
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, file.c_str(), IN_MODIFY) < 0) fail("inotify failed");
  struct stat st {};
  const auto typed = Clock::now();
  writeAll(session.master, kLastAnswer);
  if (size == 0) {
    while (!inKeyMode(session.master)) readSome(session.master, echo, 1);
    stat(file.c_str(), &st);
    size = static_cast<size_t>(st.st_size);
    close(watch);
    finish(session);
    return -1;
  }
  for (;;) {
    if (stat(file.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) >= size) break;
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 10) > 0) {
      char events[4096];
      if (read(watch, events, sizeof events) < 0) fail("inotify read failed");
    }
    if (Clock::now() > deadline) fail("the sheet did not reach the file");
  }
  const auto written = Clock::now();
  close(watch);
  finish(session);
  return std::chrono::duration<double, std::micro>(written - typed).count();
}

void report(const char* way, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-42s median %8.1f us   min %8.1f us   max %8.1f us   (%zu runs)\n", way,
              times[times.size() / 2], times.front(), times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 51;
  if (runs < 1) fail("RUNS must be a positive number");
  // The calculator runs where its table is, beside it in the build tree.
  const fs::path directory = fs::path(FILTERCALC_BINARY).parent_path();
  if (!fs::exists(directory / "flda.c")) fail("no table beside the calculator");
  char pattern[] = "/tmp/filtercalc-latency-XXXXXX";
  if (mkdtemp(pattern) == nullptr) fail("mkdtemp failed");
  const fs::path file = fs::path(pattern) / "sheet.sjis";

  std::string tail;
  size_t size = 0;
  throughFrontEnd(directory, tail);
  intoFile(directory, file, size);
  std::vector<double> frontEnd;
  std::vector<double> direct;
  for (int i = 0; i < runs; ++i) {
    frontEnd.push_back(throughFrontEnd(directory, tail));
    direct.push_back(intoFile(directory, file, size));
  }
  fs::remove_all(pattern);
  std::printf("from the last answer to the last byte of the sheet (whole output %zu bytes):\n",
              size);
  report("through the front end onto a terminal", frontEnd);
  report("the calculator alone, into a file", direct);
  return 0;
}
