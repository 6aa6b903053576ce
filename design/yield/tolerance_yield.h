// The yield of a design built from parts with a tolerance, estimated by
// Monte Carlo: in each trial every part takes a value drawn independently
// around its nominal one, and the trial passes when the circuit meets the
// requirement by the one check of every other figure (requirement_check.h,
// with its margin). Each trial costs one check (two with --tuned): the band
// extremes, no sweep.
//
// The draws. Trial t draws its parts in the sheet's order from a stream of
// its own (trial_stream.h: Philox4x64-10 keyed by the seed, counting the
// trial), one uniform number u in [0, 1) per part, the part's index being
// the draw's. With a tolerance T (a fraction) a part of nominal value v
// takes
//   uniform  v (1 + T (2u - 1)), evenly within v (1 ± T);
//   normal   v (1 + (T/3) x), x = Φ⁻¹(Φ(-3) + u (Φ(3) - Φ(-3))): a normal
//            distribution of standard deviation T/3 truncated at ± T, by
//            inverting its distribution function (Φ is the standard normal
//            one), so that each part still takes exactly one draw.
// A part with a tolerance of its own (a parts list's) takes that T; a
// parasitic element of the circuit (a self-resonance, a stray) takes its
// draw and keeps its value.
// u itself is reproduced bit for bit by any implementation of the stream;
// x is computed with Boost.Math's erfc_inv (Φ⁻¹(q) = -√2 erfc⁻¹(2q), from
// the nearer tail) and is as exact as that, a few units in the last place.
//
// Tuned builds (--tuned): after its draw, every resonant pair's capacitor
// is trimmed until the pair resonates at its target, the inductor as drawn
// (tunedToTargets, standard_values.h), and the trial is judged again. The
// tuned and the untuned figures come from the same draws.
//
// The trials run on `jobs` threads, each taking the next few trials in
// turn; every trial's outcome is kept in its place and the figures are
// reduced from them in trial order, so they are the same for any number of
// threads. The calling thread watches: about ten times a second it reports
// the trials done to a monitor, which may stop the run.
#ifndef FILTERCALC_DESIGN_YIELD_TOLERANCE_YIELD_H_
#define FILTERCALC_DESIGN_YIELD_TOLERANCE_YIELD_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/values/design_request.h"
#include "design/values/requirement_check.h"
#include "design/yield/yield_statistics.h"

namespace filtercalc {

inline constexpr int kDefaultTrials = 1000;
inline constexpr int kMaxTrials = 1000000;
// Beyond half its value a part is no longer the design's; the bound also
// keeps every drawn value positive.
inline constexpr double kMaxTolerancePercent = 50.0;
// Threads beyond this would only wait on one another.
inline constexpr int kMaxJobs = 1024;
// The trials whose part values the estimate keeps, for the plot's curves.
inline constexpr int kKeptTrials = 50;

// "uniform" or "normal".
const char* distributionName(ToleranceDistribution distribution);

struct YieldSettings {
  double tolerancePercent = 0.0;
  int trials = kDefaultTrials;  // at least 1
  std::uint64_t seed = 0;
  ToleranceDistribution distribution = ToleranceDistribution::kUniform;
  bool tuned = false;
  int jobs = 1;  // threads; the figures do not depend on it
  std::uint64_t family = 0;  // the family of streams (trial_stream.h)
  // Each part's own tolerance, one per part (a parts list's); empty: every
  // component within tolerancePercent. A parasitic element of the circuit
  // is never drawn: it keeps its value.
  std::vector<double> partTolerancePercent;
};

// A loss over the trials: the largest pass-band loss or the smallest
// stop-band loss of each, sorted, with its percentiles (yield_statistics.h)
// and its worst value (the largest pass-band loss, the smallest stop-band
// loss).
struct LossSpread {
  double p05 = 0.0, p50 = 0.0, p95 = 0.0, worst = 0.0;
  std::vector<double> sorted;  // one per trial, ascending
  double median() const { return p50; }
};

// The figures of one way of building: as drawn, or tuned.
struct YieldFigures {
  int metTrials = 0;      // the whole requirement met
  int passMetTrials = 0;  // the pass band's part of it met
  int stopMetTrials = 0;  // the guarantee met
  ProportionInterval interval95{};  // of metTrials / trials, Wilson's
  LossSpread passLoss, stopLoss;
  // With a finite Q, what the pass band is judged by: each trial's
  // flatness (largest less smallest pass-band loss), ascending.
  std::vector<double> passFlatness;
};

struct YieldEstimate {
  double tolerancePercent;  // every component's, unless each has its own
  int trials;
  std::uint64_t seed;
  ToleranceDistribution distribution;
  YieldFigures drawn;
  std::optional<YieldFigures> tuned;  // --tuned
  // The part values of the first trials (up to kKeptTrials), tuned with
  // --tuned: what the plot draws behind the design's own curve.
  std::vector<std::vector<double>> keptTrials;
  bool ownTolerances = false;  // each part within its own tolerance (a parts list's)

  double yieldPercent(const YieldFigures& figures) const {
    return 100.0 * figures.metTrials / trials;
  }
  double yieldPercent() const { return yieldPercent(drawn); }
  // The figures a build is judged by: the tuned ones with --tuned.
  const YieldFigures& judged() const { return tuned ? *tuned : drawn; }
};

// Watches a run from the calling thread: called with the trials done so
// far, first about 0.1 s after the start and then about every 0.1 s until
// the trials end; returning false stops them.
using YieldMonitor = std::function<bool(int trialsDone)>;

// The trials around the nominal values (one per part), or nullopt when the
// monitor stopped them.
std::optional<YieldEstimate> estimateYield(const LadderCircuit& circuit,
                                           std::span<const double> nominal,
                                           const Requirement& requirement,
                                           const YieldSettings& settings,
                                           const YieldMonitor& monitor = {});

// The part values that trial `trial` draws around the nominal ones, before
// any tuning.
std::vector<double> trialValues(std::span<const double> nominal, const YieldSettings& settings,
                                std::uint64_t trial);

// A seed for a run that names none, from the system's random source.
std::uint64_t freshSeed();

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_YIELD_TOLERANCE_YIELD_H_
