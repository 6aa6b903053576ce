// The tolerance yield's trials on every core: how the engine scales with
// its threads, and what one trial costs.
//
//   filtercalc_yield_bench [--trials N] [--jobs-up-to J] [--full N] [--tuned]
//                          [--table FILE] [--check]
//
// Designs the typical BPF (bpf --impedance 50 --ripple 0.1 --attenuation 40
// --pass 9.51249218,10.5124922 --stop 9.23194885,10.8319492) through the
// program's own command line and table search, then runs its yield (1 %,
// uniform, seed 1) with 1, 2, ..., J threads (default: the processors this
// process may use, at most 15) on N trials each (default 100000), and last
// the full run of --full trials (default 1000000; 0 for none) on J threads.
// Each row gives the wall time, the trials per second, the speed-up over
// one thread and per thread, and the cost of one trial in thread time
// (wall time x threads / trials), which stays flat while the engine scales.
// Below the table: what the engine itself adds to a trial beside its check,
// drawing its parts from its stream, uniform and normal. The
// figures of every run must agree, or the exit status is 1. With --check
// the exit status is 2 when a run on up to 8 threads falls below a speed-up
// of 0.8 per thread (judge it on an idle machine, in a release build).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "design/making/calculator_design.h"
#include "design/program/command_line.h"
#include "design/yield/tolerance_yield.h"
#include "platform/program_location.h"
#include "platform/usable_cpus.h"

namespace {

using namespace filtercalc;

constexpr int kMostJobs = 15;
constexpr double kRequiredSpeedUpPerJob = 0.8;
constexpr int kJudgedJobs = 8;

struct Options {
  int trials = 100000;
  int jobsUpTo = 0;  // 0: the usable processors, at most kMostJobs
  int fullTrials = 1000000;
  bool tuned = false;
  bool check = false;
  std::string table;
};

[[noreturn]] void usage(const char* problem) {
  std::fprintf(stderr, "filtercalc_yield_bench: %s\n", problem);
  std::fprintf(stderr,
               "usage: filtercalc_yield_bench [--trials N] [--jobs-up-to J] [--full N] [--tuned] "
               "[--table FILE] [--check]\n");
  std::exit(2);
}

int wholeNumber(const char* text, int lowest, int highest, const char* name) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < lowest || value > highest) {
    usage((std::string(name) + ": not a whole number from " + std::to_string(lowest) + " to " +
           std::to_string(highest))
              .c_str());
  }
  return static_cast<int>(value);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage((name + ": needs a value").c_str());
      return argv[++i];
    };
    if (name == "--trials") {
      o.trials = wholeNumber(value(), 1, kMaxTrials, "--trials");
    } else if (name == "--jobs-up-to") {
      o.jobsUpTo = wholeNumber(value(), 1, kMaxJobs, "--jobs-up-to");
    } else if (name == "--full") {
      o.fullTrials = wholeNumber(value(), 0, kMaxTrials, "--full");
    } else if (name == "--tuned") {
      o.tuned = true;
    } else if (name == "--check") {
      o.check = true;
    } else if (name == "--table") {
      o.table = value();
    } else if (name == "--help") {
      std::printf(
          "usage: filtercalc_yield_bench [--trials N] [--jobs-up-to J] [--full N] [--tuned] "
          "[--table FILE] [--check]\n");
      std::exit(0);
    } else {
      usage(("unknown argument " + name).c_str());
    }
  }
  if (o.jobsUpTo == 0) o.jobsUpTo = std::min(usableCpus(), kMostJobs);
  if (o.table.empty()) {
    const auto directory = programDirectory();
    o.table = ((directory ? *directory : std::filesystem::path(".")) / "flda.c").string();
  }
  return o;
}

std::optional<FilterDesign> typicalBandPass(const std::string& table) {
  const char* argv[] = {"filtercalc-design", "bpf",    "--impedance",           "50",
                        "--ripple",          "0.1",    "--attenuation",         "40",
                        "--pass",            "9.51249218,10.5124922", "--stop", "9.23194885,10.8319492",
                        "--table",           table.c_str()};
  const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(std::size(argv)), argv);
  if (parsed.action != ParsedCommandLine::Action::kDesign) return std::nullopt;
  MadeDesign found = designFromTable(parsed.request);
  if (!found.design) std::fprintf(stderr, "filtercalc_yield_bench: %s\n", found.failure.c_str());
  return std::move(found.design);
}

// Keeps the draws that are timed from being optimised away.
volatile double gSink = 0;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What must not depend on the number of threads.
bool sameFigures(const YieldEstimate& a, const YieldEstimate& b) {
  const auto same = [](const YieldFigures& x, const YieldFigures& y) {
    return x.metTrials == y.metTrials && x.passMetTrials == y.passMetTrials &&
           x.stopMetTrials == y.stopMetTrials && x.passLoss.sorted == y.passLoss.sorted &&
           x.stopLoss.sorted == y.stopLoss.sorted;
  };
  return same(a.drawn, b.drawn) && a.tuned.has_value() == b.tuned.has_value() &&
         (!a.tuned || same(*a.tuned, *b.tuned)) && a.keptTrials == b.keptTrials;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const std::optional<FilterDesign> design = typicalBandPass(options.table);
  if (!design) return 1;
  const std::vector<double> nominal = design->circuit.values();
  YieldSettings settings;
  settings.tolerancePercent = 1.0;
  settings.seed = 1;
  settings.tuned = options.tuned;
  std::printf("The typical BPF (order %d, %zu parts): trials of %g %% uniform%s, seed %llu\n\n",
              design->order, nominal.size(), settings.tolerancePercent,
              options.tuned ? ", tuned" : "", static_cast<unsigned long long>(settings.seed));
  std::printf("%7s %8s %10s %11s %9s %9s %16s\n", "trials", "threads", "wall (s)", "trials/s",
              "speed-up", "per job", "us/trial/thread");

  const auto timed = [&](int trials, int jobs, double& seconds) {
    settings.trials = trials;
    settings.jobs = jobs;
    const auto start = std::chrono::steady_clock::now();
    std::optional<YieldEstimate> estimate =
        estimateYield(design->circuit, design->tuning, nominal, design->requirement, settings);
    seconds = secondsSince(start);
    return std::move(*estimate);
  };

  int status = 0;
  double oneJob = 0;
  std::optional<YieldEstimate> first;
  for (int jobs = 1; jobs <= options.jobsUpTo; ++jobs) {
    double seconds = 0;
    YieldEstimate estimate = timed(options.trials, jobs, seconds);
    if (jobs == 1) oneJob = seconds;
    const double speedUp = oneJob / seconds;
    std::printf("%7d %8d %10.3f %11.0f %9.2f %9.2f %16.1f\n", options.trials, jobs, seconds,
                options.trials / seconds, speedUp, speedUp / jobs,
                1e6 * seconds * jobs / options.trials);
    std::fflush(stdout);
    if (!first) {
      first = std::move(estimate);
    } else if (!sameFigures(*first, estimate)) {
      std::fprintf(stderr, "filtercalc_yield_bench: %d threads gave other figures than one\n",
                   jobs);
      status = 1;
    }
    if (options.check && jobs <= kJudgedJobs && speedUp / jobs < kRequiredSpeedUpPerJob &&
        status == 0) {
      status = 2;
    }
  }
  if (options.fullTrials > 0) {
    double seconds = 0;
    const YieldEstimate full = timed(options.fullTrials, options.jobsUpTo, seconds);
    std::printf("%7d %8d %10.3f %11.0f %9s %9s %16.1f\n", options.fullTrials, options.jobsUpTo,
                seconds, options.fullTrials / seconds, "", "",
                1e6 * seconds * options.jobsUpTo / options.fullTrials);
    std::printf("\nYield %.4g %% (95 %% interval %.4g to %.4g %%)\n", full.yieldPercent(),
                100 * full.drawn.interval95.low, 100 * full.drawn.interval95.high);
  }

  // The engine's own share of a trial: its draws, and the reduction.
  constexpr int kDraws = 200000;
  auto start = std::chrono::steady_clock::now();
  for (int trial = 0; trial < kDraws; ++trial) {
    gSink = gSink + trialValues(nominal, settings, static_cast<std::uint64_t>(trial))[0];
  }
  const double drawSeconds = secondsSince(start) / kDraws;
  settings.distribution = ToleranceDistribution::kNormal;
  start = std::chrono::steady_clock::now();
  for (int trial = 0; trial < kDraws; ++trial) {
    gSink = gSink + trialValues(nominal, settings, static_cast<std::uint64_t>(trial))[0];
  }
  const double normalSeconds = secondsSince(start) / kDraws;
  std::printf("\nThe engine beside the check, per trial: drawing the %zu parts %.2f us (uniform), "
              "%.2f us (normal)\n",
              nominal.size(), 1e6 * drawSeconds, 1e6 * normalSeconds);
  return status;
}
