#include "tests/support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace testing_support {
namespace {

namespace fs = std::filesystem;

}  // namespace

fs::path makeTemporaryDirectory() {
  std::string pattern = (fs::temp_directory_path() / "filtercalc-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return fs::temp_directory_path();
  }
  return pattern;
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

RunResult runProgram(const std::vector<std::string>& arguments, std::string_view input,
                     const fs::path& workingDirectory, int timeoutSeconds) {
  RunResult result{{}, {}, -1, false};
  // Standard input comes from a file beside the working directory, so that
  // a program that writes there sees only its own files.
  const fs::path inputFile = makeTemporaryDirectory() / "input";
  writeFile(inputFile, input);

  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  std::error_code ignored;
  if (spawned != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    fs::remove_all(inputFile.parent_path(), ignored);
    result.exitStatus = 127;
    return result;
  }

  // Drain both pipes until the program closes them or the time runs out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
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
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  fs::remove_all(inputFile.parent_path(), ignored);
  return result;
}

std::optional<std::string> shippedTable() {
  const fs::path table = fs::path(FILTERCALC_BINARY).parent_path() / "flda.c";
  if (!fs::exists(table)) return std::nullopt;
  std::ifstream in(table, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
