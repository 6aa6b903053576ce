#include "design/making/yield_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "design/making/synthesised_design.h"
#include "design/parts/e_series.h"
#include "design/parts/listed_parts.h"
#include "design/parts/stray_capacitance.h"
#include "design/parts/part_losses.h"
#include "design/yield/tolerance_yield.h"
#include "design/yield/yield_settings.h"
#include "engine/prototype_design.h"

namespace filtercalc {
namespace {

// Whether the design of this order, ripple and k reaches the attenuation.
bool reaches(Approximation approximation, int order, double rippleDb, double k,
             double attenuationDb) {
  try {
    return designAttenuationDb(approximation, order, rippleDb, k) >= attenuationDb;
  } catch (const DesignError&) {
    return false;
  }
}

// The largest k at which the order and ripple still reach the
// attenuation: every approximation's attenuation falls as k rises.
double largestK(Approximation approximation, int order, double rippleDb, double attenuationDb,
                double fromK) {
  const auto reaches = [&](double k) {
    return filtercalc::reaches(approximation, order, rippleDb, k, attenuationDb);
  };
  if (!reaches(fromK)) return fromK;
  double low = fromK, high = 1.0;
  for (int step = 0; step < 60; ++step) {
    const double middle = (low + high) / 2.0;
    (reaches(middle) ? low : high) = middle;
  }
  return low;
}

// One candidate: its margins as fractions, and what it gave.
struct Candidate {
  double rippleFraction;  // u: the design ripple over the entered one
  double kPosition;       // v: where the design k lies, 0 the entered k, 1 the largest
  std::optional<FilterDesign> design;
  double k = 0.0;
  double yieldPercent = -1.0;  // -1: no design
  int passMetTrials = 0, stopMetTrials = 0;
};

class Search {
 public:
  Search(const DesignRequest& request, std::uint64_t seed, const SearchMonitor& monitor)
      : request_(request),
        entered_(request.requirement),
        monitor_(monitor),
        settings_(yieldSettingsOf(request, seed)),
        k_(enteredK(request.requirement)),
        approximation_(request.synthesis.approximation) {
    settings_.family = kSearchFamily;
  }

  MadeDesign run() {
    if (!std::isfinite(k_)) {
      // The edges themselves are refused: the synthesis says why.
      MadeDesign refused = synthesiseDesign(request_);
      if (!refused.failureStatus) refused.failureStatus = kRefusedRequest;
      return refused;
    }
    std::optional<int> lowest;
    try {
      lowest = lowestOrderReaching(approximation_, entered_.rippleDb, k_, entered_.attenuationDb,
                                   prototypeLoadOf(request_));
    } catch (const DesignError&) {
      lowest = std::nullopt;
    }
    if (!lowest) {
      return MadeDesign::failed(kNoDesign, synthesiseDesign(request_).failure);
    }
    YieldSearch table{request_.yieldPercent, k_, kCoarseTrials, kFineTrials, {}};
    std::optional<Candidate> best;
    int stalled = 0;
    for (int order = *lowest; order <= kHighestSynthesisOrder; ++order) {
      if (!takes(order)) continue;
      std::optional<Candidate> found = bestOf(order, table);
      if (!failure_.empty()) return MadeDesign::failed(kNoDesign, failure_);
      if (stopped_) return MadeDesign::stoppedByMonitor();
      if (found && (!best || found->yieldPercent > best->yieldPercent)) {
        best = found;
        stalled = 0;
      } else if (++stalled >= kStalledOrders) {
        break;
      }
      if (found && found->yieldPercent >= request_.yieldPercent) {
        FilterDesign chosen = std::move(*found->design);
        chosen.yieldSearch = std::move(table);
        return MadeDesign::of(std::move(chosen));
      }
    }
    char text[256];
    if (best) {
      std::snprintf(text, sizeof text,
                    "no design up to order %d reaches a yield of %g %%: the best, order %d, "
                    "reaches %.1f %% in the search%s",
                    kHighestSynthesisOrder, request_.yieldPercent, best->design->order,
                    best->yieldPercent,
                    stalled >= kStalledOrders ? ", and higher orders stopped gaining" : "");
    } else {
      std::snprintf(text, sizeof text, "no design up to order %d can be built with margins",
                    kHighestSynthesisOrder);
    }
    return MadeDesign::failed(kNoDesign, text);
  }

 private:
  // Whether the terminations take the order (an even Chebyshev order only
  // into its own load ratio).
  bool takes(int order) const {
    PrototypeSpec spec;
    spec.approximation = approximation_;
    spec.order = order;
    spec.rippleDb = entered_.rippleDb;
    spec.k = k_;
    spec.attenuationDb = entered_.attenuationDb;
    spec.loadOhms = prototypeLoadOf(request_);
    try {
      prototypeFunction(spec);
      return true;
    } catch (const DesignError& error) {
      return error.reason() != DesignError::Reason::kUnrealisable;
    }
  }

  // The grid at one order, then its refinement; the best candidate, with a
  // row of the table for the order.
  std::optional<Candidate> bestOf(int order, YieldSearch& table) {
    std::vector<std::pair<double, double>> grid;
    for (double u : kRippleFractions) {
      for (int j = 0; j < kKSteps; ++j) grid.push_back({u, double(j) / (kKSteps - 1)});
    }
    total_ = static_cast<int>(grid.size()) + 18;
    done_ = 0;
    std::optional<Candidate> best;
    int candidates = 0;
    for (const auto& [u, v] : grid) {
      Candidate c = evaluate(order, u, v, kCoarseTrials);
      if (stopped_) return std::nullopt;
      ++candidates;
      if (c.design && (!best || c.yieldPercent > best->yieldPercent)) best = std::move(c);
    }
    double step = 0.5 / (kKSteps - 1);
    for (int round = 0; round < 2 && best; ++round, step /= 2.0) {
      const double u0 = best->rippleFraction, v0 = best->kPosition;
      std::optional<Candidate> refined;
      for (double u : {u0 / kRefineRippleStep, u0, std::min(1.0, u0 * kRefineRippleStep)}) {
        for (double v : {std::max(0.0, v0 - step), v0, std::min(1.0, v0 + step)}) {
          Candidate c = evaluate(order, u, v, kFineTrials);
          if (stopped_) return std::nullopt;
          ++candidates;
          if (c.design && (!refined || c.yieldPercent > refined->yieldPercent)) {
            refined = std::move(c);
          }
        }
      }
      if (refined) best = std::move(refined);
    }
    YieldSearchRow row{order, candidates, best.has_value(), 0, 0, 0, 0, kFineTrials, 0, 0};
    if (best) {
      const SynthesisOrigin& s = *best->design->synthesis;
      row.rippleDb = s.designRippleDb;
      row.k = s.k;
      row.attenuationDb = s.attenuationDb;
      row.yieldPercent = best->yieldPercent;
      row.passMetTrials = best->passMetTrials;
      row.stopMetTrials = best->stopMetTrials;
    }
    table.rows.push_back(row);
    return best;
  }

  Candidate evaluate(int order, double u, double v, int trials) {
    Candidate c{u, v, std::nullopt};
    ++done_;
    const SearchProgress progress{order, done_, total_};
    if (monitor_ && !monitor_(progress)) {
      stopped_ = true;
      return c;
    }
    const double ripple = u * entered_.rippleDb;
    if (ripple < kLowestPrototypeRippleDb) return c;
    const double kMax = largestK(approximation_, order, ripple, entered_.attenuationDb, k_);
    // The design attenuation must reach the entered one, and a grid of k
    // that has no room does not repeat its one point.
    if (!reaches(approximation_, order, ripple, k_, entered_.attenuationDb)) return c;
    if (!(kMax > k_) && v > 0.0) return c;
    c.k = k_ + v * (kMax - k_);
    MadeDesign s = synthesiseDesign(request_, DesignMargins{order, ripple, c.k});
    if (!s.design) return c;
    applyStrayCapacitance(request_, *s.design);
    applyPartLosses(request_, *s.design);
    const LadderCircuit* circuit = &s.design->circuit;
    std::vector<double> nominal = circuit->values();
    if (request_.build.series) {
      for (size_t i = 0; i < nominal.size(); ++i) {
        if (!circuit->parts[i].parasitic()) {
          nominal[i] = nearestSeriesValue(nominal[i], *request_.build.series);
        }
      }
    }
    YieldSettings settings = settings_;
    settings.trials = trials;
    // With a parts list, the candidate is built of listed parts, each
    // drawn within its own tolerance.
    std::optional<ListedBuild> listed;
    if (request_.build.parts) {
      ListedBuildResult built =
          buildFromList(*circuit, nominal, *request_.build.parts, request_.build.combine);
      if (!built.build) {
        failure_ = built.error;
        stopped_ = true;
        return c;
      }
      listed = std::move(built.build);
      circuit = &listed->circuit;
      nominal = listed->values;
      settings.partTolerancePercent = listed->tolerancePercent;
    }
    const std::optional<YieldEstimate> estimate =
        estimateYield(*circuit, nominal, s.design->requirement, settings, [&](int) {
          if (monitor_ && !monitor_(progress)) stopped_ = true;
          return !stopped_;
        });
    if (!estimate) {
      stopped_ = true;
      return c;
    }
    const YieldFigures& figures = estimate->judged();
    c.yieldPercent = estimate->yieldPercent(figures);
    c.passMetTrials = figures.passMetTrials;
    c.stopMetTrials = figures.stopMetTrials;
    c.design = std::move(s.design);
    return c;
  }

  const DesignRequest& request_;
  const EnteredRequirement& entered_;
  const SearchMonitor& monitor_;
  YieldSettings settings_;
  double k_;
  Approximation approximation_;
  bool stopped_ = false;
  std::string failure_;  // why the search cannot go on (a list without a type it needs)
  int done_ = 0, total_ = 0;
};

}  // namespace

MadeDesign searchForYield(const DesignRequest& request, std::uint64_t seed,
                          const SearchMonitor& monitor) {
  return Search(request, seed, monitor).run();
}

}  // namespace filtercalc
