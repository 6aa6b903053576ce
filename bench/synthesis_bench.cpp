// The time filtercalc-design takes to synthesise and verify a design, per
// order: synthesiseDesign (the engine's prototype, the layout of the
// ladder, and the verification by simulation against its characteristic
// function), for orders 3 to 25 of each kind, each design repeated for at
// least 20 ms, in one thread.
//
//   filtercalc_synthesis_bench           orders 3 to 25
//   filtercalc_synthesis_bench --quick   orders 3, 11 and 25, once each
//   filtercalc_synthesis_bench --check   fail (exit 1) above 1 ms up to order 11 or 20 ms at 25
//
// The designs: 0.1 dB, 40 dB, an LPF and an HPF at k = 0.9, a BPF and a BRF
// centred on 10 MHz at k = 0.8, each at the forced order (the figures are
// the order's, not the attenuation's).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "design/program/command_line.h"
#include "design/making/synthesised_design.h"

namespace {

using namespace filtercalc;
using Clock = std::chrono::steady_clock;

constexpr double kGoalUpTo11Seconds = 1e-3;
constexpr double kGoalAt25Seconds = 20e-3;

struct Kind {
  const char* name;
  std::vector<std::string> edges;
};

const std::vector<Kind> kKinds = {
    {"lpf", {"--pass", "9", "--stop", "10"}},
    {"hpf", {"--pass", "10", "--stop", "9"}},
    {"bpf", {"--pass", "9.5,10.5", "--stop", "9.375,10.625"}},
    {"brf", {"--pass", "9,11", "--stop", "9.2,10.8"}},
};

DesignRequest requestFor(const Kind& kind, int order) {
  std::vector<std::string> arguments = {"bench", kind.name, "--synthesise", "--impedance", "50",
                                        "--ripple", "0.1", "--attenuation", "40", "--order",
                                        std::to_string(order)};
  arguments.insert(arguments.end(), kind.edges.begin(), kind.edges.end());
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (parsed.action != ParsedCommandLine::Action::kDesign) {
    std::fprintf(stderr, "synthesis_bench: %s\n", parsed.error.c_str());
    std::exit(2);
  }
  return parsed.request;
}

// Seconds per design, and whether it was made.
struct Timing {
  double seconds;
  bool designed;
};

Timing timeOf(const DesignRequest& request, bool once) {
  int runs = 0;
  bool designed = false;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  do {
    designed = synthesiseDesign(request).design.has_value();
    ++runs;
    now = Clock::now();
  } while (!once && now - start < std::chrono::milliseconds(20));
  return {std::chrono::duration<double>(now - start).count() / runs, designed};
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false, check = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::puts("usage: filtercalc_synthesis_bench [--quick] [--check]");
      return 0;
    } else {
      std::fprintf(stderr, "filtercalc_synthesis_bench: error: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::vector<int> orders;
  if (quick) {
    orders = {3, 11, 25};
  } else {
    for (int order = 3; order <= 25; ++order) orders.push_back(order);
  }
  std::printf("Synthesis and verification per design, ms (0.1 dB, forced order)\n\n");
  std::printf(" order      lpf      hpf      bpf      brf   slowest\n");
  bool met = true;
  for (int order : orders) {
    std::printf("%6d", order);
    double slowest = 0.0;
    for (const Kind& kind : kKinds) {
      const Timing t = timeOf(requestFor(kind, order), quick);
      slowest = std::max(slowest, t.seconds);
      if (t.designed) {
        std::printf(" %8.3f", t.seconds * 1e3);
      } else {
        std::printf(" %8s", "none");
      }
    }
    std::printf("  %8.3f\n", slowest * 1e3);
    const double goal = order <= 11 ? kGoalUpTo11Seconds : order == 25 ? kGoalAt25Seconds : 1e9;
    met = met && slowest <= goal;
  }
  std::printf("\nGoal: under %.0f ms up to order 11 and under %.0f ms at order 25: %s\n",
              kGoalUpTo11Seconds * 1e3, kGoalAt25Seconds * 1e3, met ? "met" : "missed");
  return check && !met ? 1 : 0;
}
