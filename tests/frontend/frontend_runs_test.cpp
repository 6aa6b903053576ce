// The real front end with scripted answers and its output on a pipe: the
// calculator's whole output converted, its status passed on, the table
// found from wherever it is started (the build tree, and a real
// installation made with cmake --install), bad command lines, a calculator
// that cannot be started, and signals.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/support/command_run.h"
#include "tests/frontend/support/screen_text.h"
#include "tests/support/expected_text.h"
#include "tests/support/run_program.h"
#include "tests/support/sheet_text.h"

namespace {

namespace fs = std::filesystem;

using frontend_testing::Command;
using frontend_testing::firstChildOf;
using frontend_testing::runCommand;
using frontend_testing::TemporaryDirectory;
using frontend_testing::widenedForNarrowTerminal;
using frontend_testing::writeFile;
using testing_support::fromShiftJis;
using testing_support::kTypicalRecord;
using testing_support::runFiltercalc;
using testing_support::RunResult;
using testing_support::shippedTable;

// The typical low-pass run, closed with the key q (status 113).
constexpr char kTypicalAnswers[] = "1\n50\n2\n40\n10\n12\nq";
constexpr int kKeyQ = 'q';

// A band-pass design of order 3 for 9, 9.5, 10.5 and 11 MHz.
constexpr char kBandPassRecord[] =
    "0.1 30.5 3 0.93  0.8 0.05 177.0 1.3 2e-38 1.5 0.002 1.7 300 2000 30000 2.1 1e6\n";
constexpr char kBandPassAnswers[] = "3\n50\n2\n30\n9\n9.5\n10.5\n11\nk";

struct FrontEndRun {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::string answers;
};

RunResult runFrontEnd(const FrontEndRun& run, const fs::path& directory,
                      const std::string& program = FILTERCALC_FRONTEND_BINARY) {
  Command command;
  command.program = program;
  command.arguments = run.arguments;
  command.environment = run.environment;
  command.directory = directory;
  command.input = run.answers;
  return runCommand(command);
}

RunResult runFrontEndWithTable(const FrontEndRun& run, const std::string& table) {
  TemporaryDirectory directory;
  writeFile(directory.path() / "flda.c", table);
  return runFrontEnd(run, directory.path());
}

TEST(FrontEndRuns, TheWholeOutputIsConvertedAndTheStatusIsTheCalculators) {
  const struct {
    const char* what;
    std::string answers;
    std::string table;
  } cases[] = {
      {"a low-pass sheet", kTypicalAnswers, kTypicalRecord},
      {"a band-pass sheet", kBandPassAnswers, kBandPassRecord},
      {"no design fits", "1\n50\n2\n90\n10\n12\nz", kTypicalRecord},
      {"the answers end early", "1\n50\n", kTypicalRecord},
      {"the table is damaged", "1\n50\n2\n40\n10\n12\nx", "0.1 40.3 5 0.83 1.1 zz\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult direct = runFiltercalc(c.answers, c.table);
    const RunResult through = runFrontEndWithTable({{}, {}, c.answers}, c.table);
    EXPECT_EQ(through.out, fromShiftJis(direct.out));
    EXPECT_EQ(through.err, direct.err);
    EXPECT_EQ(through.exitStatus, direct.exitStatus);
  }
  EXPECT_EQ(runFrontEndWithTable({{}, {}, kTypicalAnswers}, kTypicalRecord).exitStatus, kKeyQ);
}

TEST(FrontEndRuns, FillersOnlyWhenToldSoOrOnANarrowTerminal) {
  const std::string plain = fromShiftJis(runFiltercalc(kBandPassAnswers, kBandPassRecord).out);
  const std::string widened = widenedForNarrowTerminal(plain);
  ASSERT_NE(plain, widened);
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const std::string& expected;
  } cases[] = {
      {"not a terminal", {}, {}, plain},
      {"auto, not a terminal", {"--ambiguous-width=auto"}, {}, plain},
      {"narrow", {"--ambiguous-width=narrow"}, {}, widened},
      {"narrow, value apart", {"--ambiguous-width", "narrow"}, {}, widened},
      {"wide", {"--ambiguous-width=wide"}, {}, plain},
      {"narrow from the environment", {}, {"FILTERCALC_AMBIGUOUS_WIDTH=narrow"}, widened},
      {"an empty variable counts as none", {}, {"FILTERCALC_AMBIGUOUS_WIDTH="}, plain},
      {"the option overrides the environment",
       {"--ambiguous-width=wide"},
       {"FILTERCALC_AMBIGUOUS_WIDTH=narrow"},
       plain},
      {"the option overrides a bad variable",
       {"--ambiguous-width=narrow"},
       {"FILTERCALC_AMBIGUOUS_WIDTH=double"},
       widened},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run =
        runFrontEndWithTable({c.arguments, c.environment, kBandPassAnswers}, kBandPassRecord);
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.exitStatus, 'k');
  }
}

TEST(FrontEndRuns, ABadCommandLineGetsOneLineAndStatus2) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* error;
  } cases[] = {
      {{"--wide"}, {}, "unknown option '--wide' (see --help)"},
      {{"-x"}, {}, "unknown option '-x' (see --help)"},
      {{"flda.c"}, {}, "unexpected argument 'flda.c': the calculator takes no arguments"},
      {{"--ambiguous-width=double"}, {}, "--ambiguous-width=double: must be auto, narrow or wide"},
      {{"--ambiguous-width="}, {}, "--ambiguous-width=: must be auto, narrow or wide"},
      {{"--ambiguous-width"}, {}, "--ambiguous-width: needs a value"},
      {{},
       {"FILTERCALC_AMBIGUOUS_WIDTH=double"},
       "FILTERCALC_AMBIGUOUS_WIDTH=double: must be auto, narrow or wide"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const RunResult run =
        runFrontEndWithTable({c.arguments, c.environment, kTypicalAnswers}, kTypicalRecord);
    EXPECT_EQ(run.err, std::string("filtercalc-term: error: ") + c.error + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 2);
  }
}

TEST(FrontEndRuns, HelpAndVersion) {
  const RunResult help = runFrontEndWithTable({{"--help"}, {}, ""}, kTypicalRecord);
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(
      help.out.starts_with("usage: filtercalc-term [--ambiguous-width=auto|narrow|wide]\n"));
  EXPECT_NE(help.out.find("FILTERCALC_AMBIGUOUS_WIDTH"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const RunResult version = runFrontEndWithTable({{"--version"}, {}, ""}, kTypicalRecord);
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.out.starts_with("filtercalc-term ")) << version.out;
  EXPECT_EQ(version.err, "");
}

// A front end of its own in a directory whose "filtercalc" is missing or
// cannot be run. Whatever PATH holds is never tried.
TEST(FrontEndRuns, ACalculatorThatCannotBeStartedGetsOneLineAndStatus2) {
  const struct {
    const char* what;
    bool calculatorPresent;
    const char* reason;
  } cases[] = {
      {"no calculator beside", false, "No such file or directory"},
      {"a calculator that is no program", true, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory bin;
    const fs::path frontEnd = bin.path() / "filtercalc-term";
    fs::copy_file(FILTERCALC_FRONTEND_BINARY, frontEnd);
    if (c.calculatorPresent) writeFile(bin.path() / "filtercalc", "not a program\n");
    const fs::path path = fs::path(FILTERCALC_BINARY).parent_path();
    const RunResult run = runFrontEnd({{}, {"PATH=" + path.string()}, kTypicalAnswers}, bin.path(),
                                      frontEnd.string());
    EXPECT_EQ(run.err, "filtercalc-term: error: cannot start " +
                           (bin.path() / "filtercalc").string() + ": " + c.reason + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitStatus, 2);
  }
}

// ---------------------------------------------------------------------------
// Where the calculator runs.

std::string typicalSheetFrom(const std::string& table) {
  return fromShiftJis(runFiltercalc(kTypicalAnswers, table).out);
}

TEST(FrontEndRuns, TheWorkingDirectorysTableComesFirst) {
  TemporaryDirectory work;
  writeFile(work.path() / "flda.c", kTypicalRecord);
  const RunResult run = runFrontEnd({{}, {}, kTypicalAnswers}, work.path());
  EXPECT_EQ(run.out, typicalSheetFrom(kTypicalRecord));
  EXPECT_EQ(run.exitStatus, kKeyQ);
}

TEST(FrontEndRuns, FromADirectoryWithoutATableTheTableBesideTheProgramIsUsed) {
  const auto shipped = shippedTable();
  ASSERT_TRUE(shipped) << "this build has no table beside the calculator";
  TemporaryDirectory empty;
  const RunResult run = runFrontEnd({{}, {}, kTypicalAnswers}, empty.path());
  EXPECT_EQ(run.out, typicalSheetFrom(*shipped));
  EXPECT_NE(run.out, typicalSheetFrom(kTypicalRecord));
  EXPECT_EQ(run.exitStatus, kKeyQ);
}

// A real installation: cmake --install of this build into a fresh prefix,
// then the installed front end started from directories with and without
// a table.
TEST(FrontEndRuns, AnInstalledFrontEndFindsTheInstalledTableFromAnyDirectory) {
  const auto shipped = shippedTable();
  ASSERT_TRUE(shipped) << "this build has no table beside the calculator";
  TemporaryDirectory prefix;
  Command install;
  install.program = FILTERCALC_CMAKE;
  install.arguments = {"--install", FILTERCALC_BUILD_DIR, "--prefix", prefix.path().string()};
  install.timeoutSeconds = 120;
  const RunResult installed = runCommand(install);
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  const std::string frontEnd = (prefix.path() / "bin" / "filtercalc-term").string();
  ASSERT_TRUE(fs::exists(prefix.path() / "share" / "filtercalc" / "flda.c"));

  TemporaryDirectory empty;
  const RunResult anywhere = runFrontEnd({{}, {}, kTypicalAnswers}, empty.path(), frontEnd);
  EXPECT_EQ(anywhere.out, typicalSheetFrom(*shipped));
  EXPECT_EQ(anywhere.exitStatus, kKeyQ);

  TemporaryDirectory own;
  writeFile(own.path() / "flda.c", kTypicalRecord);
  const RunResult withTable = runFrontEnd({{}, {}, kTypicalAnswers}, own.path(), frontEnd);
  EXPECT_EQ(withTable.out, typicalSheetFrom(kTypicalRecord));

  // Without a table anywhere the calculator runs where it is and says so.
  fs::remove(prefix.path() / "share" / "filtercalc" / "flda.c");
  const RunResult nowhere = runFrontEnd({{}, {}, kTypicalAnswers}, empty.path(), frontEnd);
  EXPECT_NE(nowhere.out.find(testing_support::kMissing), std::string::npos) << nowhere.out;
  EXPECT_EQ(nowhere.exitStatus, kKeyQ);
}

// ---------------------------------------------------------------------------
// Signals. The calculator waits for its first answer on a pipe that stays
// open; once its first prompt has come through, a signal is sent.

struct SignalledRun {
  RunResult run;
  pid_t calculator = 0;
};

SignalledRun runUntilSignalled(bool toCalculator, int signal) {
  TemporaryDirectory work;
  writeFile(work.path() / "flda.c", kTypicalRecord);
  SignalledRun result;
  Command command;
  command.program = FILTERCALC_FRONTEND_BINARY;
  command.directory = work.path();
  command.keepInputOpen = true;
  command.watch = [&](pid_t frontEnd, const std::string& out) {
    if (result.calculator != 0 || out.find("Kind of Filter") == std::string::npos) return;
    result.calculator = firstChildOf(frontEnd);
    kill(toCalculator ? result.calculator : frontEnd, signal);
  };
  result.run = runCommand(command);
  return result;
}

TEST(FrontEndRuns, TheFrontEndEndsByTheSignalThatEndsTheCalculator) {
  const struct {
    const char* what;
    bool toCalculator;
    int signal;
  } cases[] = {
      {"the calculator killed", true, SIGKILL},
      {"the calculator interrupted", true, SIGINT},
      {"SIGTERM to the front end, passed on", false, SIGTERM},
      {"SIGHUP to the front end, passed on", false, SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SignalledRun s = runUntilSignalled(c.toCalculator, c.signal);
    EXPECT_NE(s.calculator, 0);
    EXPECT_EQ(s.run.exitStatus, 128 + c.signal);
    EXPECT_EQ(s.run.err, "");
    // The calculator is gone, not left behind.
    EXPECT_EQ(kill(s.calculator, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
}

}  // namespace
