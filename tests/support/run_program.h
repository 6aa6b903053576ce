// Runs the real filtercalc binary the way a user would: in a fresh temporary
// working directory holding the given table file as "flda.c", with the given
// bytes on standard input (a pipe, not a terminal), capturing both outputs.
#ifndef FILTERCALC_TESTS_SUPPORT_RUN_PROGRAM_H_
#define FILTERCALC_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <gtest/gtest.h>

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

// A program to run, and how. Standard input is a file holding `input`, or
// with keepInputOpen a pipe that gets `input` (less than a pipe holds) and
// stays open until the program closes its outputs. Both outputs are
// captured; after timeoutSeconds the program is killed.
struct Command {
  std::vector<std::string> argv;    // argv[0] a path, or a name looked up in PATH
  std::filesystem::path directory;  // the working directory; empty: the tests' own
  std::string input;
  bool keepInputOpen = false;
  // Changes to the tests' environment: "NAME=value" sets, a bare "NAME" removes.
  std::vector<std::string> environment;
  int timeoutSeconds = 20;
  // Called after every read of standard output with the program's pid and
  // all its output so far.
  std::function<void(int pid, const std::string& out)> watch;
  // Called once the program has started, with its pid (to signal it later
  // from a thread of the test's own, say).
  std::function<void(int pid)> started;
};

// Runs the command. A program that cannot be started gives exit status 127.
RunResult runCommand(const Command& command);

// Runs `argv` in the existing `workingDirectory` with `input` on standard
// input: runCommand with the rest as it comes.
RunResult runProgram(const std::vector<std::string>& argv, std::string_view input,
                     const std::filesystem::path& workingDirectory, int timeoutSeconds = 20);

// A fresh, empty temporary directory; removed by the caller.
std::filesystem::path makeTemporaryDirectory();

// A fresh, empty temporary directory, removed with its contents at the end
// of its scope (write permission given back first, for tests that take it).
class TemporaryDirectory {
 public:
  TemporaryDirectory() : path_(makeTemporaryDirectory()) {}
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The path of `name` in the directory.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The names of the entries of `directory`, sorted: to see what a program
// left there.
std::vector<std::string> fileNamesIn(const std::filesystem::path& directory);

// Writes `bytes` to `path`, replacing the file.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The bytes of the file at `path`; empty, and the test fails, when it
// cannot be read.
std::string readFile(const std::filesystem::path& path);

// The programs of this build.
std::string filtercalcBinary();
std::string filtercalcDesignBinary();

// A table of the shipped kind: the generated "flda.c" of the build tree,
// or nullopt when this build has none.
std::optional<std::string> shippedTable();

// A test with a fresh working directory that holds the shipped table as
// "flda.c" (dir_, removed afterwards; table_ holds the table's text). It
// skips itself when this build has no generated table.
class ShippedTableTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path dir_;
  std::string table_;
};

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_RUN_PROGRAM_H_
