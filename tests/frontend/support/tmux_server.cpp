#include "tests/frontend/support/tmux_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/frontend/support/command_run.h"
#include "tests/support/sheet_text.h"

namespace frontend_testing {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::string withoutLineEnd(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace

std::string TmuxServer::program() {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    const fs::path candidate = fs::path(directory) / "tmux";
    if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

TmuxServer::TmuxServer() {
  static std::atomic<int> servers{0};
  socket_ = "filtercalc-test-" + std::to_string(getpid()) + "-" + std::to_string(servers++);
  // The first session only keeps the server up; every pane that ends
  // stays on screen with its status.
  tmux({"new-session", "-d", "-s", "keeper", "-x", "80", "-y", "24", "sleep 3600"});
  tmux({"set-option", "-g", "remain-on-exit", "on"});
  serverPid_ = std::atoi(tmux({"display-message", "-p", "#{pid}"}).c_str());
}

TmuxServer::~TmuxServer() { tmux({"kill-server"}); }

std::string TmuxServer::tmux(const std::vector<std::string>& arguments) {
  Command command;
  command.program = program();
  command.arguments = {"-L", socket_, "-f", "/dev/null", "-u"};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.environment = {"LC_ALL=C.UTF-8", "LANG=C.UTF-8", "TMUX"};
  command.timeoutSeconds = 10;
  const RunResult run = runCommand(command);
  EXPECT_EQ(run.exitStatus, 0) << "tmux " << arguments.front() << ": " << run.err;
  return run.out;
}

std::string TmuxServer::openPane(const std::string& shellCommand, int width, int height) {
  return withoutLineEnd(tmux({"new-session", "-d", "-P", "-F", "#{pane_id}", "-x",
                              std::to_string(width), "-y", std::to_string(height), shellCommand}));
}

std::vector<std::string> TmuxServer::screen(const std::string& pane) {
  auto lines = testing_support::splitLines(
      tmux({"capture-pane", "-p", "-N", "-t", pane, "-S", "-", "-E", "-"}));
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void TmuxServer::type(const std::string& pane, const std::string& text) {
  tmux({"send-keys", "-t", pane, "-l", text});
}

void TmuxServer::press(const std::string& pane, const std::string& key) {
  tmux({"send-keys", "-t", pane, key});
}

std::string TmuxServer::query(const std::string& pane, const std::string& format) {
  return withoutLineEnd(tmux({"display-message", "-p", "-t", pane, format}));
}

bool TmuxServer::waitForScreen(const std::string& pane,
                               const std::function<bool(const std::vector<std::string>&)>& done,
                               int seconds, const std::string& what) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  std::vector<std::string> lines;
  do {
    lines = screen(pane);
    if (done(lines)) return true;
    std::this_thread::sleep_for(kPollInterval);
  } while (Clock::now() < deadline);
  ADD_FAILURE() << "no " << what << " on the screen within " << seconds << " s:\n" << joined(lines);
  return false;
}

bool TmuxServer::waitForKeyMode(const std::string& pane, bool keyMode, int seconds) {
  const std::string tty = query(pane, "#{pane_tty}");
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "cannot open the pane's terminal " << tty;
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  bool reached = false;
  do {
    termios now{};
    if (tcgetattr(fd, &now) == 0) {
      const bool inKeyMode = (now.c_lflag & (ICANON | ECHO)) == 0;
      reached = inKeyMode == keyMode;
    }
    if (!reached) std::this_thread::sleep_for(kPollInterval);
  } while (!reached && Clock::now() < deadline);
  close(fd);
  EXPECT_TRUE(reached) << "the terminal did not " << (keyMode ? "enter" : "leave")
                       << " the key mode within " << seconds << " s";
  return reached;
}

std::optional<TmuxServer::End> TmuxServer::waitForEnd(const std::string& pane, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  do {
    // "dead:status:signal", the last two empty until the command has ended.
    std::istringstream fields(query(pane, "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}"));
    std::string dead, status, signal;
    std::getline(fields, dead, ':');
    std::getline(fields, status, ':');
    std::getline(fields, signal, ':');
    if (dead == "1" && (!status.empty() || !signal.empty())) {
      End end;
      if (!status.empty()) end.status = std::stoi(status);
      if (!signal.empty()) end.signal = std::stoi(signal);
      return end;
    }
    // The pane's terminal is closed but tmux has not collected the exit
    // status: built with libutempter, tmux misses the SIGCHLD of a process
    // that ends while it updates the login records for that very terminal.
    // Another SIGCHLD makes it look again.
    if (dead == "1" && serverPid_ > 0) kill(serverPid_, SIGCHLD);
    std::this_thread::sleep_for(kPollInterval);
  } while (Clock::now() < deadline);
  const std::string pid = query(pane, "#{pane_pid}");
  std::string processes;
  for (std::string p = pid; !p.empty() && p != "0";) {
    std::ifstream stat("/proc/" + p + "/stat");
    std::string line;
    std::getline(stat, line);
    processes += "  " + (line.empty() ? p + " (gone)" : line) + "\n";
    std::ifstream children("/proc/" + p + "/task/" + p + "/children");
    p.clear();
    children >> p;
  }
  ADD_FAILURE() << "the pane's command did not end within " << seconds << " s:\n"
                << joined(screen(pane)) << "processes:\n"
                << processes;
  return std::nullopt;
}

bool screenShows(const std::vector<std::string>& screen, const std::string& text) {
  for (const auto& line : screen) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace frontend_testing
