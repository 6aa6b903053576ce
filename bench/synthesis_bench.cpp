// The time filtercalc-design takes to synthesise and verify a design, per
// order: synthesiseDesign (the engine's prototype, the layout of the
// ladder, and the verification by simulation against its characteristic
// function), for orders 3 to 25 of each kind, in one thread.
//
//   filtercalc_synthesis_bench              orders 3 to 25
//   filtercalc_synthesis_bench --quick      orders 3, 11 and 25, once each
//   filtercalc_synthesis_bench --check      fail (exit 1) above 1 ms up to order 11 or 20 ms at 25
//   filtercalc_synthesis_bench --rounds N   N pairs per design (default 7)
//
// The designs: 0.1 dB, 40 dB, an LPF and an HPF at k = 0.9, a BPF and a BRF
// centred on 10 MHz at k = 0.8, each at the forced order (the figures are
// the order's, not the attenuation's).
//
// Judging on a loaded machine, as filtercalc_table_bench does: each design
// is timed back to back with one reference design (the LPF of order 7),
// the two in alternating order, each repeated five times and for at least
// a millisecond and taken as its median run;
// the rounds go through all designs before the next begins, so that a
// design's pairs are spread over the whole run. Other work on the machine,
// and a virtual processor that runs slower for seconds at a time, slow both
// runs of a pair alike, so the pair's ratio holds while the times swing.
// A design's time is the median of its pairs' ratios times the reference's
// best time over the whole run, the nearest measure of the machine without
// the load; the goals are judged on that. (Designs timed one after the
// other, once each, gave the order-11 BRF 1.025 ms on a busy machine where
// it takes 0.65 ms.) A load that lasts the whole run still slows the
// reference's best and so every figure: an absolute goal can only be
// judged on a machine that is quiet at some moment. A sanitized or debug
// build is no measure of speed.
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

constexpr int kDefaultRounds = 7;
constexpr int kMostRounds = 1000;
// Each side of a pair repeats for at least this long, long against the
// clock's resolution and short against the swings of the load, and at
// least this often, so that its median run is one the scheduler left
// alone: on a processor shared with a busy process, a run now and then
// takes the other's time slice too (4 ms beside 0.3 ms).
constexpr auto kLeastBatch = std::chrono::milliseconds(1);
constexpr int kLeastRuns = 5;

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

// The reference of every pair: kKinds[0] at this order.
constexpr int kReferenceOrder = 7;

DesignRequest requestFor(const Kind& kind, int order) {
  std::vector<std::string> arguments = {
      "bench",         kind.name, "--synthesise", "--impedance",        "50", "--ripple", "0.1",
      "--attenuation", "40",      "--order",      std::to_string(order)};
  arguments.insert(arguments.end(), kind.edges.begin(), kind.edges.end());
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (parsed.action != ParsedCommandLine::Action::kDesign) {
    std::fprintf(stderr, "filtercalc_synthesis_bench: error: %s\n", parsed.error.c_str());
    std::exit(2);
  }
  return parsed.request;
}

// Seconds per design, and whether it was made.
struct Timing {
  double seconds;
  bool designed;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Repeated `leastRuns` times and for at least `least`, each run timed on
// its own: the median run, so that a run the scheduler interrupts counts
// as one run among several, not as part of an average.
Timing timeOf(const DesignRequest& request, int leastRuns, Clock::duration least) {
  std::vector<double> runs;
  bool designed = true;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  do {
    const Clock::time_point before = now;
    designed = synthesiseDesign(request).design.has_value() && designed;
    now = Clock::now();
    runs.push_back(std::chrono::duration<double>(now - before).count());
  } while (static_cast<int>(runs.size()) < leastRuns || now - start < least);
  return {median(std::move(runs)), designed};
}

// One design's pairs: the ratio of its time to the reference's in each.
struct Measured {
  DesignRequest request;
  std::vector<double> ratios;
  bool designed = true;
};

}  // namespace

int main(int argc, char** argv) {
  bool quick = false, check = false;
  int rounds = kDefaultRounds;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--rounds") == 0) {
      char* end = nullptr;
      const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
      if (i + 1 == argc || end == argv[i + 1] || *end != '\0' || value < 1 || value > kMostRounds) {
        std::fprintf(stderr,
                     "filtercalc_synthesis_bench: error: --rounds: needs a whole number from 1 "
                     "to %d\n",
                     kMostRounds);
        return 2;
      }
      rounds = static_cast<int>(value);
      ++i;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::puts(
          "usage: filtercalc_synthesis_bench [--quick] [--check] [--rounds N]\n"
          "\n"
          "  --quick     orders 3, 11 and 25, one pair each, each run once\n"
          "  --check     exit status 1 above 1 ms up to order 11 or above 20 ms at 25\n"
          "  --rounds N  pairs per design (1 to 1000, default 7)\n"
          "\n"
          "Each design is timed back to back with a reference design; its time is the\n"
          "median of the pairs' ratios times the reference's best time, which stays\n"
          "put on a loaded machine. Judge a release build.");
      return 0;
    } else {
      std::fprintf(stderr, "filtercalc_synthesis_bench: error: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::vector<int> orders;
  if (quick) {
    orders = {3, 11, 25};
    rounds = 1;
  } else {
    for (int order = 3; order <= 25; ++order) orders.push_back(order);
  }
  const Clock::duration batch = quick ? Clock::duration::zero() : Clock::duration(kLeastBatch);
  const int leastRuns = quick ? 1 : kLeastRuns;
  const DesignRequest reference = requestFor(kKinds[0], kReferenceOrder);
  std::vector<std::vector<Measured>> rows;  // by order, then kind
  for (int order : orders) {
    std::vector<Measured> row;
    for (const Kind& kind : kKinds) row.push_back({requestFor(kind, order), {}, true});
    rows.push_back(std::move(row));
  }
  double referenceBest = 1e300;
  int pair = 0;
  for (int round = 0; round < rounds; ++round) {
    for (std::vector<Measured>& row : rows) {
      for (Measured& m : row) {
        Timing design{}, baseline{};
        if (pair++ % 2 == 0) {
          baseline = timeOf(reference, leastRuns, batch);
          design = timeOf(m.request, leastRuns, batch);
        } else {
          design = timeOf(m.request, leastRuns, batch);
          baseline = timeOf(reference, leastRuns, batch);
        }
        referenceBest = std::min(referenceBest, baseline.seconds);
        m.ratios.push_back(design.seconds / baseline.seconds);
        m.designed = m.designed && design.designed;
      }
    }
  }

  std::printf("Synthesis and verification per design, ms (0.1 dB, forced order)\n");
  std::printf("each the median of %d pair%s with the %s of order %d, times its best, %.3f ms\n\n",
              rounds, rounds == 1 ? "" : "s", kKinds[0].name, kReferenceOrder, referenceBest * 1e3);
  std::printf(" order      lpf      hpf      bpf      brf   slowest\n");
  bool met = true;
  for (size_t r = 0; r < rows.size(); ++r) {
    const int order = orders[r];
    std::printf("%6d", order);
    double slowest = 0.0;
    for (const Measured& m : rows[r]) {
      const double seconds = median(m.ratios) * referenceBest;
      slowest = std::max(slowest, seconds);
      if (m.designed) {
        std::printf(" %8.3f", seconds * 1e3);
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
