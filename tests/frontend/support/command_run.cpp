#include "tests/frontend/support/command_run.h"

#include <gtest/gtest.h>

#include <fstream>

namespace frontend_testing {

namespace fs = std::filesystem;

RunResult runCommand(const Command& command) {
  testing_support::Command run;
  run.argv = {command.program};
  run.argv.insert(run.argv.end(), command.arguments.begin(), command.arguments.end());
  run.directory = command.directory;
  run.input = command.input;
  run.keepInputOpen = command.keepInputOpen;
  // The width is never inherited from the tests' own environment.
  run.environment = {"FILTERCALC_AMBIGUOUS_WIDTH"};
  run.environment.insert(run.environment.end(), command.environment.begin(),
                         command.environment.end());
  run.timeoutSeconds = command.timeoutSeconds;
  run.watch = command.watch;
  const RunResult result = testing_support::runCommand(run);
  EXPECT_NE(result.exitStatus, 127) << "cannot start " << command.program;
  EXPECT_FALSE(result.timedOut) << command.program << " did not end in time";
  return result;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

pid_t firstChildOf(pid_t pid) {
  const std::string path =
      "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  std::ifstream in(path);
  pid_t child = 0;
  in >> child;
  return child;
}

}  // namespace frontend_testing
