// The time of the search of --yield: the typical LPF (50 ohm, 0.1 dB to
// 10 MHz, 40 dB from 12 MHz) with parts of 2 % and a yield of 90 %, seed 1,
// on all the processors the process may use (or --jobs N), three runs and
// their median; and the design it chose.
//
//   filtercalc_yield_search_bench [--jobs N] [--check]
//
// --check fails (exit 1) when the median exceeds 10 s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "design/program/command_line.h"
#include "design/making/yield_search.h"

namespace {

using namespace filtercalc;

constexpr double kGoalSeconds = 10.0;
constexpr int kRuns = 3;

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string jobs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      jobs = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::puts("usage: filtercalc_yield_search_bench [--jobs N] [--check]");
      return 0;
    } else {
      std::fprintf(stderr, "filtercalc_yield_search_bench: error: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::vector<std::string> arguments = {"bench",    "lpf",         "--impedance", "50",
                                        "--ripple", "0.1",         "--attenuation", "40",
                                        "--pass",   "10",          "--stop",      "12",
                                        "--yield",  "90",          "--tolerance", "2",
                                        "--seed",   "1"};
  if (!jobs.empty()) arguments.insert(arguments.end(), {"--jobs", jobs});
  std::vector<const char*> argv2;
  for (const std::string& a : arguments) argv2.push_back(a.c_str());
  const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(argv2.size()), argv2.data());
  if (parsed.action != ParsedCommandLine::Action::kDesign) {
    std::fprintf(stderr, "filtercalc_yield_search_bench: %s\n", parsed.error.c_str());
    return 2;
  }
  std::vector<double> seconds;
  MadeDesign outcome;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    outcome = searchForYield(parsed.request, *parsed.request.tolerance.seed, {});
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  if (!outcome.design) {
    std::fprintf(stderr, "filtercalc_yield_search_bench: %s\n", outcome.failure.c_str());
    return 1;
  }
  const SynthesisOrigin& s = *outcome.design->synthesis;
  std::printf("The typical LPF, parts of 2 %%, a yield of 90 %%: order %d, design ripple %.4f dB, "
              "k %.6f, %.2f dB\n",
              outcome.design->order, s.designRippleDb, s.k, s.attenuationDb);
  std::printf("Search: %.2f s median of %d runs (%.2f to %.2f s); goal under %.0f s: %s\n",
              seconds[kRuns / 2], kRuns, seconds.front(), seconds.back(), kGoalSeconds,
              seconds[kRuns / 2] < kGoalSeconds ? "met" : "missed");
  return check && !(seconds[kRuns / 2] < kGoalSeconds) ? 1 : 0;
}
