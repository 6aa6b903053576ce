// The one entry (design/report/design_entry.h) in process, held to the real
// program: for the same arguments it returns what filtercalc-design writes,
// refuses and fails alike, and stops when its monitor says so.
#include "design/report/design_entry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "design/making/made_design.h"
#include "design/parts/parts_list_reader.h"
#include "design/program/command_line.h"
#include "design/writers/output_formats.h"
#include "tests/support/design_runs.h"

namespace {

using namespace filtercalc;
namespace fs = std::filesystem;
using testing_support::joined;

const std::vector<std::string> kTypicalLowPass = {"lpf",  "--impedance", "50",   "--ripple",
                                                  "0.1",  "--attenuation", "40", "--pass",
                                                  "10",   "--stop",        "12"};

DesignRequest requestOf(const std::vector<std::string>& arguments) {
  const ParsedCommandLine parsed = parseArguments(arguments);
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::kDesign) << parsed.error;
  return parsed.request;
}

class DesignEntry : public ::testing::Test {
 protected:
  // The program's table lies beside it; the entry finds the same one from
  // the test program's directory, which is the build tree's top too.
  fs::path directory_ = fs::temp_directory_path() / ("entry-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(directory_); }
  void TearDown() override { fs::remove_all(directory_); }
};

TEST_F(DesignEntry, WritesWhatTheProgramWrites) {
  const std::vector<std::vector<std::string>> cases = {
      kTypicalLowPass,
      joined(kTypicalLowPass, {"--format", "json", "--series", "E24"}),
      {"bpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass",
       "9.51249218,10.5124922", "--stop", "9.23194885,10.8319492", "--format", "touchstone",
       "--points", "11"},
      {"brf", "--synthesise", "--approximation", "chebyshev", "--impedance", "75", "--ripple",
       "0.5", "--attenuation", "30", "--pass", "8,12", "--stop", "9.5,10.4", "--format", "csv"},
      joined(kTypicalLowPass, {"--tolerance", "2", "--seed", "7", "--trials", "200", "--tuned",
                               "--format", "json"}),
      joined(kTypicalLowPass, {"--yield", "90", "--tolerance", "1", "--seed", "3", "--trials",
                               "500"}),
  };
  for (const auto& arguments : cases) {
    const DesignOutcome outcome = designFilter(requestOf(arguments));
    ASSERT_TRUE(outcome.report) << arguments[0] << ": " << outcome.failure;
    const testing_support::RunResult run = testing_support::runDesign(arguments, directory_);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const DesignRequest request = requestOf(arguments);
    EXPECT_EQ(formatReport(*outcome.report, request.output.format), run.out)
        << arguments.front() << " " << arguments.back();
  }
}

TEST_F(DesignEntry, RefusesAndFailsAsTheProgramDoes) {
  const struct {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass", "12",
        "--stop", "10"},
       kRefusedRequest},
      {{"lpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
        "--pass", "12", "--stop", "10"},
       kRefusedRequest},
      {joined(kTypicalLowPass, {"--format", "spice", "--from", "200"}), kRefusedRequest},
      {{"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "200", "--pass", "10",
        "--stop", "12"},
       kNoDesign},
      {{"lpf", "--synthesise", "--approximation", "bessel", "--impedance", "50", "--ripple", "0.1",
        "--attenuation", "80", "--pass", "10", "--stop", "12"},
       kNoDesign},
  };
  for (const auto& c : cases) {
    const DesignOutcome outcome = designFilter(requestOf(c.arguments));
    EXPECT_FALSE(outcome.report);
    EXPECT_EQ(outcome.failureStatus, c.status) << outcome.failure;
    const testing_support::RunResult run = testing_support::runDesign(c.arguments, directory_);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.err, "filtercalc-design: error: " + outcome.failure + "\n");
  }
}

// A parts list reaches the entry as a value, its text read by whoever made
// the request (the command line from its file, a web page from a form): the
// same text gives the same bytes as the program gives from the file.
TEST_F(DesignEntry, TakesAPartsListAsAValue) {
  const std::string text =
      "type,value,tolerance,q,q_at_mhz,srf_mhz,min,max\n"
      "L,E12,2,150,10,300,100n,100u\n"
      "C,E24,1,800,10,,1p,10n\n";
  const std::vector<std::string> arguments =
      joined(kTypicalLowPass, {"--parts", "parts.csv", "--combine", "--trials", "200", "--seed",
                               "5", "--format", "json"});
  DesignRequest request = requestOf(arguments);
  const DesignOutcome unread = designFilter(request);
  EXPECT_EQ(unread.failureStatus, kRefusedRequest);
  request.build.parts = readPartsList(text, "parts.csv").list;
  ASSERT_TRUE(request.build.parts);
  const DesignOutcome outcome = designFilter(request);
  ASSERT_TRUE(outcome.report) << outcome.failure;
  testing_support::writeFile(directory_ / "parts.csv", text);
  const testing_support::RunResult run = testing_support::runDesign(arguments, directory_);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(formatReport(*outcome.report, OutputFormat::kJson), run.out);
}

TEST_F(DesignEntry, TellsItsMonitorWhereItIsAndStopsWhenTold) {
  // The search reports every candidate of its order, counting up.
  std::vector<DesignProgress> seen;
  const DesignRequest search =
      requestOf(joined(kTypicalLowPass, {"--yield", "90", "--tolerance", "1", "--seed", "3",
                                         "--trials", "300"}));
  ASSERT_TRUE(designFilter(search, [&seen](const DesignProgress& p) {
                seen.push_back(p);
                return true;
              }).report);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().stage, DesignProgress::Stage::kSearch);
  EXPECT_EQ(seen.front().done, 1);
  for (const DesignProgress& p : seen) {
    EXPECT_LE(p.done, p.total);
    if (p.stage == DesignProgress::Stage::kTrials) {
      EXPECT_EQ(p.total, 300);
    }
  }

  // A monitor that says stop at once: nothing, and nothing to say.
  for (const auto& arguments :
       {joined(kTypicalLowPass, {"--yield", "90", "--tolerance", "1", "--seed", "3"}),
        joined(kTypicalLowPass, {"--tolerance", "1", "--seed", "3", "--trials", "1000000"})}) {
    std::atomic<int> calls = 0;
    const DesignOutcome outcome = designFilter(requestOf(arguments), [&calls](const DesignProgress&) {
      ++calls;
      return false;
    });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.report);
    EXPECT_TRUE(outcome.failure.empty());
    EXPECT_GE(calls, 1);
  }
}

}  // namespace
