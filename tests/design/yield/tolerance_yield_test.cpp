// filtercalc-design's tolerance yield run as a user runs it: the same
// figures for any --jobs, the progress on a terminal and silence on a pipe,
// a signal that stops the trials and leaves nothing behind, the statistics
// as the JSON writes them, and the tuned yield against a Monte Carlo of the
// tuned ladder written here, with its own draws, simulating the circuit
// that the JSON describes by the tests' own code
// (tests/support/json_ladder.h).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/json_ladder.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::JsonValue;
using testing_support::RunResult;

class DesignYield : public testing_support::ShippedTableTest {
 protected:
  std::vector<std::string> typicalBandPass(const std::vector<std::string>& more) const {
    return testing_support::designCommand(testing_support::joined(
        testing_support::designArguments(testing_support::requirementsNamed("BPF typical")), more));
  }
  RunResult run(const std::vector<std::string>& more) {
    const RunResult result = testing_support::runProgram(typicalBandPass(more), "", dir_);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result;
  }
  std::vector<std::string> filesInDirectory() const { return testing_support::fileNamesIn(dir_); }
};

// Wilson's score interval, in percent, written out here once more.
std::pair<double, double> wilsonPercent(double k, double n) {
  const double z = 1.959963984540054;
  const double centre = k + z * z / 2;
  const double half = z * std::sqrt(k * (n - k) / n + z * z / 4);
  return {k == 0 ? 0 : 100 * (centre - half) / (n + z * z),
          k == n ? 100 : 100 * (centre + half) / (n + z * z)};
}

// Every trial draws from its own stream, so one thread or eight give the
// same bytes; and the statistics in them are what the README defines.
TEST_F(DesignYield, TheFiguresAreTheSameForAnyNumberOfJobs) {
  const std::vector<std::string> yield = {"--tolerance", "0.5", "--trials", "601", "--seed",
                                          "42",          "--tuned", "--distribution", "normal"};
  for (const char* format : {"json", "csv", "text"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> options = yield;
    options.insert(options.end(), {"--format", format});
    std::vector<std::string> one = options, eight = options;
    one.insert(one.end(), {"--jobs", "1"});
    eight.insert(eight.end(), {"--jobs", "8"});
    const std::string single = run(one).out;
    EXPECT_EQ(run(eight).out, single);
    if (std::string(format) != "json") continue;

    const JsonValue json = testing_support::parseJson(single);
    const JsonValue& y = json["yield"];
    EXPECT_EQ(y["distribution"].text, "normal");
    const int trials = static_cast<int>(y["trials"].number());
    for (const JsonValue* figures : {&y, &y["tuned"]}) {
      const JsonValue& f = *figures;
      const double met = f["metTrials"].number();
      const auto [low, high] = wilsonPercent(met, trials);
      ASSERT_EQ(f["interval95Percent"].elements.size(), 2u);
      EXPECT_NEAR(f["interval95Percent"].elements[0].number(), low, 1e-6);
      EXPECT_NEAR(f["interval95Percent"].elements[1].number(), high, 1e-6);
      EXPECT_NEAR(f["yieldPercent"].number(), 100 * met / trials, 1e-6);
      for (const char* loss : {"passLossDb", "stopLossDb"}) {
        const JsonValue& spread = f[loss];
        EXPECT_EQ(spread["median"].text, spread["p50"].text) << loss;
        EXPECT_LE(spread["p05"].number(), spread["p50"].number()) << loss;
        EXPECT_LE(spread["p50"].number(), spread["p95"].number()) << loss;
      }
      EXPECT_GE(f["passLossDb"]["worst"].number(), f["passLossDb"]["p95"].number());
      EXPECT_LE(f["stopLossDb"]["worst"].number(), f["stopLossDb"]["p05"].number());
    }
    // Tuning only helps the pass band of this design.
    EXPECT_GT(y["tuned"]["metTrials"].number(), y["metTrials"].number());
  }
}

// ---------------------------------------------------------------------------
// Signals and the terminal.

// What a program wrote to its terminal, and how it ended.
struct TerminalRun {
  std::string written;
  int exitStatus = -1;  // or 128 + the signal
  double secondsAfterSignal = -1;
};

// Runs `argv` in `directory` with all three standard files on a new
// pseudo-terminal. `signalWhen` sees everything written so far after each
// read; once it returns a signal number, that signal is sent.
TerminalRun runOnTerminal(const std::vector<std::string>& argv, const fs::path& directory,
                          const std::function<int(const std::string&)>& signalWhen) {
  TerminalRun run;
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty failed";
    return run;
  }
  if (pid == 0) {
    if (chdir(directory.c_str()) == 0) execv(pointers[0], pointers.data());
    _exit(127);
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  Clock::time_point signalled{};
  bool sent = false;
  while (Clock::now() < deadline) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO: the program closed the terminal
    run.written.append(buffer, static_cast<size_t>(got));
    if (!sent) {
      if (const int number = signalWhen(run.written)) {
        kill(pid, number);
        signalled = Clock::now();
        sent = true;
      }
    }
  }
  if (Clock::now() >= deadline) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (sent) run.secondsAfterSignal = std::chrono::duration<double>(Clock::now() - signalled).count();
  close(master);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The texts drawn over one another with carriage returns, without the
// padding that blanks what a longer one left.
std::vector<std::string> redrawnLines(const std::string& written) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= written.size()) {
    const size_t end = std::min(written.find('\r', start), written.size());
    std::string piece = written.substr(start, end - start);
    piece.erase(piece.find_last_not_of(' ') + 1);
    lines.push_back(piece);
    start = end + 1;
  }
  return lines;
}

// On a terminal the trials show how far they are, at most ten times a
// second; SIGINT stops them at once, the line is cleared, nothing is
// written, and the program ends by SIGINT.
TEST_F(DesignYield, ShowsItsProgressOnATerminalAndStopsAtSigint) {
  const std::regex progress(
      "filtercalc-design: (\\d+) of 1000000 trials \\((\\d+) %\\), "
      "(about \\d+ (s|min \\d+ s|h \\d+ min) left|timing the first)");
  const auto started = std::chrono::steady_clock::now();
  // A million trials on two threads take minutes: only the signal ends
  // them within the test's time.
  const TerminalRun run =
      runOnTerminal(typicalBandPass({"--tolerance", "1", "--trials", "1000000", "--jobs", "2",
                                     "--output", "design.txt", "--plot", "plot.svg"}),
                    dir_, [&](const std::string& written) {
                      int shown = 0;
                      for (const std::string& line : redrawnLines(written)) {
                        shown += std::regex_match(line, progress) ? 1 : 0;
                      }
                      return shown >= 3 ? SIGINT : 0;
                    });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.exitStatus, 128 + SIGINT) << run.written;
  EXPECT_LT(run.secondsAfterSignal, 10.0) << "the trials went on after SIGINT";

  // Every text drawn is a progress line with its count rising and its
  // percentage the count's, then the line is blanked; nothing else.
  const std::vector<std::string> lines = redrawnLines(run.written);
  ASSERT_GE(lines.size(), 4u) << run.written;
  EXPECT_EQ(lines.front(), "");
  EXPECT_EQ(lines.back(), "") << "the cursor is left at the start of the line";
  EXPECT_EQ(lines[lines.size() - 2], "") << "the last text is blanks over the progress";
  long last = -1;
  int drawn = 0;
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, progress)) << "'" << lines[i] << "'";
    const long done = std::stol(m[1]);
    EXPECT_GE(done, last);
    EXPECT_EQ(std::stol(m[2]), done / 10000);
    last = done;
    ++drawn;
  }
  EXPECT_GT(last, 0);
  EXPECT_LE(drawn, 10 * seconds + 1) << "redrawn more than ten times a second";
  const std::string blanks = run.written.substr(run.written.rfind('\r', run.written.size() - 2));
  EXPECT_GE(blanks.size(), lines[lines.size() - 3].size() + 2) << "the blanks cover the line";
  EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"flda.c"}) << "nothing written";
}

// With --yield the fresh estimate of the chosen design runs 10000 trials by
// default, and its progress counts those, not the plain --tolerance default.
TEST_F(DesignYield, TheProgressOfADesignForYieldCountsItsOwnTrials) {
  const std::regex trials("filtercalc-design: (\\d+) of (\\d+) trials \\((\\d+) %\\), .*");
  const std::vector<std::string> argv = testing_support::designCommand(testing_support::joined(
      testing_support::designArguments(testing_support::requirementsNamed("LPF typical")),
      {"--yield", "90", "--tolerance", "1", "--tuned", "--seed", "1", "--jobs", "1", "--output",
       "design.txt"}));
  const TerminalRun run = runOnTerminal(argv, dir_, [](const std::string&) { return 0; });
  EXPECT_EQ(run.exitStatus, 0) << run.written;
  int shown = 0;
  for (const std::string& line : redrawnLines(run.written)) {
    std::smatch m;
    if (!std::regex_match(line, m, trials)) continue;
    ++shown;
    EXPECT_EQ(m[2], "10000") << line;
    EXPECT_EQ(std::stol(m[3]), std::stol(m[1]) / 100) << line;
  }
  EXPECT_GT(shown, 0) << run.written;
}

// Without a terminal there is no progress: a signal ends the program by
// itself, with nothing on standard error and no file, not even a
// temporary one.
TEST_F(DesignYield, StopsSilentlyAtASignalWithoutATerminal) {
  for (const int number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(number));
    testing_support::Command command;
    command.argv = typicalBandPass({"--tolerance", "1", "--trials", "1000000", "--jobs", "2",
                                    "--format", "json", "--output", "design.json", "--plot",
                                    "plot.svg"});
    command.directory = dir_;
    std::thread signaller;
    command.started = [&](int pid) {
      signaller = std::thread([pid, number] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, number);
      });
    };
    const RunResult result = testing_support::runCommand(command);
    if (signaller.joinable()) signaller.join();
    EXPECT_FALSE(result.timedOut) << "the trials went on after the signal";
    EXPECT_EQ(result.exitStatus, 128 + number);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"flda.c"});
  }
}

// ---------------------------------------------------------------------------
// The tuned yield, once more.

// The extremes of a loss over [low, high]: sampled at `count` points spaced
// by `place` (t from 0 to 1), each local extreme then refined by golden
// section between its neighbours.
struct Extremes {
  double smallest, largest;
};
template <typename Loss, typename Place>
Extremes extremesOf(Loss loss, Place place, int count) {
  std::vector<double> f, l;
  for (int i = 0; i <= count; ++i) {
    f.push_back(place(static_cast<double>(i) / count));
    l.push_back(loss(f.back()));
  }
  Extremes e{*std::min_element(l.begin(), l.end()), *std::max_element(l.begin(), l.end())};
  const double golden = (std::sqrt(5.0) - 1) / 2;
  for (int i = 1; i < count; ++i) {
    for (const int sign : {1, -1}) {  // a maximum, then a minimum
      if (!(sign * l[i] >= sign * l[i - 1] && sign * l[i] >= sign * l[i + 1])) continue;
      double a = f[i - 1], b = f[i + 1];
      for (int step = 0; step < 60; ++step) {
        const double x1 = b - golden * (b - a), x2 = a + golden * (b - a);
        (sign * loss(x1) > sign * loss(x2) ? b : a) = sign * loss(x1) > sign * loss(x2) ? x2 : x1;
      }
      const double found = loss((a + b) / 2);
      e.largest = std::max(e.largest, found);
      e.smallest = std::min(e.smallest, found);
    }
  }
  return e;
}

// Each pair tuned as a builder would, and the trial judged by its own
// search of the band extremes: the largest pass-band loss (or, where the
// program judges the pass band by its flatness, the largest less the
// smallest) within the ripple, the smallest stop-band loss from the stop
// edges on at least the guarantee, both with the program's margin.
TEST_F(DesignYield, TunedYieldAgreesWithAnIndependentMonteCarlo) {
  constexpr int kProgramTrials = 4000;
  constexpr int kOwnTrials = 800;
  constexpr double kTolerance = 0.002;
  const JsonValue json = testing_support::parseJson(
      run({"--format", "json", "--tolerance", "0.2", "--tuned", "--trials",
           std::to_string(kProgramTrials), "--seed", "5"})
          .out);
  // In double: a statistical comparison of 800 builds needs no more, and
  // long double would take three times as long.
  const testing_support::BasicJsonLadder<double> ladder(json, "value");
  const JsonValue& edges = json["edgesHz"];
  const double lowerStop = edges["bottomMinusL"].number(), lowerPass = edges["cutoutMinusU"].number();
  const double upperPass = edges["cutoutPlusU"].number(), upperStop = edges["bottomPlusL"].number();
  const JsonValue& check = json["check"];
  const double margin = check["marginDb"].number();
  const double ripple = check["rippleDb"].number();
  const double guarantee = check["guaranteeDb"].number();
  const bool byFlatness = check["exact"].members.count("passFlatnessDb") > 0;
  ASSERT_FALSE(ladder.resonators().empty());

  std::mt19937_64 generator(20240917);
  std::uniform_real_distribution<double> deviation(-kTolerance, kTolerance);
  int met = 0;
  for (int trial = 0; trial < kOwnTrials; ++trial) {
    std::vector<double> values = ladder.nominal();
    for (double& value : values) value *= 1 + deviation(generator);
    for (const testing_support::BasicJsonLadder<double>::Resonator& pair : ladder.resonators()) {
      const double omega = 2 * std::numbers::pi * pair.targetHertz;
      values[pair.capacitor] = 1 / (omega * omega * values[pair.inductor]);
    }
    const auto loss = [&](double f) { return ladder.lossDb(values, f); };
    const Extremes pass = extremesOf(
        loss, [&](double t) { return lowerPass + t * (upperPass - lowerPass); }, 600);
    // The stop bands out to a hundred times their edges' distance from the
    // centre, densest at the edges.
    const auto beyond = [](double edge, double factor) {
      return [=](double t) { return edge * std::pow(factor, t * t); };
    };
    const double lowerStopLoss = extremesOf(loss, beyond(lowerStop, 0.05), 700).smallest;
    const double upperStopLoss = extremesOf(loss, beyond(upperStop, 20.0), 700).smallest;
    const double passFigure = byFlatness ? pass.largest - pass.smallest : pass.largest;
    met += passFigure <= ripple + margin &&
           std::min(lowerStopLoss, upperStopLoss) >= guarantee - margin;
  }

  const JsonValue& tuned = json["yield"]["tuned"];
  const double programShare = tuned["metTrials"].number() / kProgramTrials;
  const double ownShare = static_cast<double>(met) / kOwnTrials;
  const double pooled = (programShare * kProgramTrials + met) / (kProgramTrials + kOwnTrials);
  const double standardError =
      std::sqrt(pooled * (1 - pooled) * (1.0 / kProgramTrials + 1.0 / kOwnTrials));
  EXPECT_NEAR(programShare, ownShare, 3 * standardError)
      << "the program's tuned yield " << 100 * programShare << " %, this test's "
      << 100 * ownShare << " %";
  // The comparison means something: without tuning almost nothing passes.
  EXPECT_LT(json["yield"]["metTrials"].number() / kProgramTrials, ownShare - 10 * standardError);
}

}  // namespace
