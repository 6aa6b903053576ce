// Runs the real filtercalc binary the way a user would: in a fresh temporary
// working directory holding the given table file as "flda.c", with the given
// bytes on standard input (a pipe, not a terminal), capturing both outputs.
#ifndef FILTERCALC_TESTS_SUPPORT_RUN_PROGRAM_H_
#define FILTERCALC_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct RunResult {
  std::string out;  // standard output, raw Shift_JIS bytes
  std::string err;  // standard error
  int exitStatus;   // exit status, or 128 + signal number
  bool timedOut;    // killed after the time limit
};

// `table` is written as "flda.c" unless it is nullopt (no file at all).
RunResult runFiltercalc(std::string_view answers, std::optional<std::string_view> table,
                        int timeoutSeconds = 20);

// As runFiltercalc, with the working directory (fresh and empty) prepared by
// `prepare` instead: for files named "flda.c" that are not plain tables.
RunResult runFiltercalcIn(std::string_view answers,
                          const std::function<void(const std::filesystem::path&)>& prepare,
                          int timeoutSeconds = 20);

// Runs `argv` (argv[0] a path, or a program name looked up in PATH) in the
// existing `workingDirectory`, with `input` on standard input, capturing
// both outputs. A program that cannot be started gives exit status 127.
RunResult runProgram(const std::vector<std::string>& argv, std::string_view input,
                     const std::filesystem::path& workingDirectory, int timeoutSeconds = 20);

// A fresh, empty temporary directory; removed by the caller.
std::filesystem::path makeTemporaryDirectory();

// Writes `bytes` to `path`, replacing the file.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The programs of this build.
std::string filtercalcBinary();
std::string filtercalcDesignBinary();

// A table of the shipped kind: the generated "flda.c" of the build tree,
// or nullopt when this build has none.
std::optional<std::string> shippedTable();

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_RUN_PROGRAM_H_
