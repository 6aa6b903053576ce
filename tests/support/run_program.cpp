#include "tests/support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

fs::path makeTemporaryDirectory() {
  std::string pattern = (fs::temp_directory_path() / "filtercalc-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return fs::temp_directory_path();
  }
  return pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string filtercalcBinary() { return FILTERCALC_BINARY; }
std::string filtercalcDesignBinary() { return FILTERCALC_DESIGN_BINARY; }

RunResult runFiltercalc(std::string_view answers, std::optional<std::string_view> table,
                        int timeoutSeconds) {
  return runFiltercalcIn(
      answers,
      [&](const fs::path& dir) {
        if (table) writeFile(dir / "flda.c", *table);
      },
      timeoutSeconds);
}

RunResult runFiltercalcIn(std::string_view answers,
                          const std::function<void(const fs::path&)>& prepare, int timeoutSeconds) {
  const fs::path dir = makeTemporaryDirectory();
  prepare(dir);
  const RunResult result = runProgram({FILTERCALC_BINARY}, answers, dir, timeoutSeconds);
  if (result.exitStatus == 127) ADD_FAILURE() << "cannot start " << FILTERCALC_BINARY;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return result;
}

namespace {

std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> environmentFor(const Command& command) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool kept = true;
    for (const std::string& change : command.environment) {
      kept = kept && nameOf(*entry) != nameOf(change);
    }
    if (kept) result.emplace_back(*entry);
  }
  for (const std::string& change : command.environment) {
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Standard input of a command: a file in a directory of its own (so that a
// program that writes into its working directory sees only its own files),
// or a pipe.
class CommandInput {
 public:
  explicit CommandInput(const Command& command) {
    if (command.keepInputOpen) {
      if (pipe2(pipe_, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe failed";
    } else {
      file_ = makeTemporaryDirectory() / "input";
      writeFile(file_, command.input);
    }
  }
  ~CommandInput() {
    closeWriteEnd();
    if (pipe_[0] >= 0) close(pipe_[0]);
    std::error_code ignored;
    if (!file_.empty()) fs::remove_all(file_.parent_path(), ignored);
  }
  void addTo(posix_spawn_file_actions_t& actions) const {
    if (file_.empty()) {
      posix_spawn_file_actions_adddup2(&actions, pipe_[0], 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, file_.c_str(), O_RDONLY, 0);
    }
  }
  // After the start: the input goes into the pipe, which stays open. A
  // program that ends without reading it (a bad command line) may close
  // the pipe first.
  void started(const std::string& input) {
    if (pipe_[0] < 0) return;
    close(pipe_[0]);
    pipe_[0] = -1;
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty() && write(pipe_[1], input.data(), input.size()) < 0 && errno != EPIPE) {
      ADD_FAILURE() << "cannot write the input";
    }
  }
  void closeWriteEnd() {
    if (pipe_[1] >= 0) close(pipe_[1]);
    pipe_[1] = -1;
  }

 private:
  fs::path file_;
  int pipe_[2] = {-1, -1};
};

}  // namespace

RunResult runCommand(const Command& command) {
  RunResult result{{}, {}, -1, false};
  CommandInput input(command);
  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  input.addTo(actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!command.directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, command.directory.c_str());
  }
  std::vector<std::string> argvStrings = command.argv;
  std::vector<std::string> envStrings = environmentFor(command);
  const std::vector<char*> argv = pointersTo(argvStrings);
  const std::vector<char*> envp = pointersTo(envStrings);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    result.exitStatus = 127;
    return result;
  }
  input.started(command.input);
  if (command.started) command.started(pid);

  // Drain both pipes until the program closes them or the time runs out.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(command.timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
        if (i == 0 && command.watch) command.watch(pid, result.out);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  input.closeWriteEnd();
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

RunResult runProgram(const std::vector<std::string>& argv, std::string_view input,
                     const fs::path& workingDirectory, int timeoutSeconds) {
  Command command;
  command.argv = argv;
  command.directory = workingDirectory;
  command.input = std::string(input);
  command.timeoutSeconds = timeoutSeconds;
  return runCommand(command);
}

std::vector<std::string> fileNamesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> shippedTable() {
  const fs::path table = fs::path(FILTERCALC_BINARY).parent_path() / "flda.c";
  if (!fs::exists(table)) return std::nullopt;
  return readFile(table);
}

void ShippedTableTest::SetUp() {
  const auto table = shippedTable();
  if (!table) GTEST_SKIP() << "this build has no generated table";
  table_ = *table;
  dir_ = makeTemporaryDirectory();
  writeFile(dir_ / "flda.c", table_);
}

void ShippedTableTest::TearDown() {
  std::error_code ignored;
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

}  // namespace testing_support
