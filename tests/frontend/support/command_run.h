// Runs any program the way the front end's tests need it: given arguments,
// environment and working directory, standard input from a pipe, both
// outputs captured, and a deadline that kills it.
#ifndef FILTERCALC_TESTS_FRONTEND_SUPPORT_COMMAND_RUN_H_
#define FILTERCALC_TESTS_FRONTEND_SUPPORT_COMMAND_RUN_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace frontend_testing {

using testing_support::RunResult;

struct Command {
  std::string program;
  std::vector<std::string> arguments;
  // "NAME=value" is set, a bare "NAME" removed. FILTERCALC_AMBIGUOUS_WIDTH
  // is never inherited from the tests' own environment.
  std::vector<std::string> environment;
  std::filesystem::path directory;  // empty: the tests' own
  std::string input;                // written to standard input
  bool keepInputOpen = false;       // else standard input ends after `input`
  int timeoutSeconds = 20;
  // Called after every read of standard output with the program's pid and
  // all its output so far.
  std::function<void(pid_t, const std::string&)> watch;
};

RunResult runCommand(const Command& command);

using testing_support::TemporaryDirectory;

void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The first child of a process (from /proc), or 0.
pid_t firstChildOf(pid_t pid);

}  // namespace frontend_testing

#endif  // FILTERCALC_TESTS_FRONTEND_SUPPORT_COMMAND_RUN_H_
