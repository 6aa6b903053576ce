// The page in headless Chromium (tests/web/page_in_browser.py, driven by
// Selenium): each scenario starts its own server and browser. Skipped,
// with the reason, only where Selenium, Chromium or its driver is missing;
// tools/run-tests installs them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/python_tools.h"
#include "tests/support/readme_text.h"
#include "tests/support/run_program.h"
#include "tests/support/web_process.h"

namespace {

using namespace testing_support;

constexpr int kSkipped = 77;

void runScenario(const std::string& scenario) {
  TemporaryDirectory dir;
  const std::string script = (sourceDirectory() / "tests" / "web" / "page_in_browser.py").string();
  const RunResult run =
      runProgram({kPython, script, scenario, filtercalcWebBinary(), filtercalcDesignBinary()}, "",
                 dir.path(), 280);
  if (run.exitStatus == kSkipped) GTEST_SKIP() << run.out;
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::cout << run.out;
}

// Types a requirement and sees the parts, the check and the plot of
// filtercalc-design's JSON for the same options; every control is an
// option of the table.
TEST(PageInBrowser, TypingARequirementShowsTheCompanionsDesign) { runScenario("design"); }

// A refused value is marked at its field with the companion's message.
TEST(PageInBrowser, MarksARefusedValueAtItsField) { runScenario("invalid"); }

// The link holds the requirement: opened, it shows the same design.
TEST(PageInBrowser, ASharedLinkShowsTheSameDesign) { runScenario("shared"); }

// The downloads, named after the design; the netlist runs in ngspice.
TEST(PageInBrowser, DownloadsANetlistThatNgspiceRuns) { runScenario("netlist"); }

// An edit during a long design for yield stops the old run on the server.
TEST(PageInBrowser, AnEditStopsTheRunningYield) { runScenario("cancel"); }

// A phone's width, the keyboard alone, labels, nothing stored.
TEST(PageInBrowser, WorksOnAPhoneAndFromTheKeyboard) { runScenario("layout"); }

}  // namespace
