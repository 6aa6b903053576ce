// Design for yield (--yield P): the lowest order whose builds, parts drawn
// within their tolerance, meet the entered requirement in P % of cases.
//
// A design that meets its requirement exactly (every ripple peak on the
// ripple, the stop band on the guarantee) yields almost nothing once its
// parts stray. So the design is made with margins: a design ripple below
// the entered one, and a design k above the entered edges' (the pass edges
// moved out and the stop edges in, about the same centre and bandwidth,
// synthesised_design.h), which leaves a design attenuation at or above the
// entered one. Every candidate is judged by Monte Carlo against the
// ENTERED requirement, with the trials of the tolerance yield (the parts'
// tolerance, distribution, standard values, Q and tuning as asked).
//
// The search, order by order from the lowest that meets the requirement
// without margins (a coupled-resonator form: the lowest whose prototype
// reaches the attenuation, every order taken, each end taking up an even
// Chebyshev's own load ratio), up to 25; each candidate made by
// synthesiseDesign, in the request's form:
//   1. A grid of margins. The design ripple is u times the entered one, u
//      in kRippleFractions. For each u, the design k runs from the entered
//      k to the largest k whose design still reaches the entered
//      attenuation at this order (found by bisection of the degree
//      equation), in kKSteps equal steps v = 0, 1/(n-1), ..., 1: v = 0
//      puts every margin into the attenuation, v = 1 every margin into the
//      edges. Each candidate gets kCoarseTrials trials.
//   2. Two rounds of refinement about the best: u times and divided by
//      kRefineRippleStep, v plus and minus a half and then a quarter of the
//      grid's step, each of these nine candidates with kFineTrials trials.
//      A grid in which no build of any candidate met the requirement is not
//      refined: there is no best to refine about.
//   3. The order's figure is its best candidate's (the highest estimate,
//      the first found on a tie). The search stops at the first order whose
//      figure reaches P and takes that candidate. It gives up when
//      kStalledOrders orders in a row bring no better figure than an order
//      before them (more parts then only add more to go wrong), and when
//      the first kFruitlessOrders orders in a row have not one build that
//      meets the requirement: margins cannot make up for such parts. Its
//      message says where it stopped and why.
// Every candidate's trials use the same draws (the stream family 1 of
// yield_settings.h, common to all candidates), so that candidates are
// compared on the same builds; the order of evaluation is fixed, so the
// search is the same for a given seed on any number of threads.
//
// The yield reported comes from a fresh Monte Carlo of the chosen design
// with draws of its own (the stream family 2 of yield_settings.h), made by
// the report, so that the search's selection does not flatter it.
#ifndef FILTERCALC_DESIGN_MAKING_YIELD_SEARCH_H_
#define FILTERCALC_DESIGN_MAKING_YIELD_SEARCH_H_

#include <cstdint>
#include <functional>

#include "design/making/made_design.h"
#include "design/values/design_request.h"
#include "design/values/filter_design.h"

namespace filtercalc {

inline constexpr double kRippleFractions[] = {1.0, 0.7, 0.5, 0.35, 0.25, 0.18, 0.12, 0.08, 0.05};
inline constexpr int kKSteps = 5;
inline constexpr double kRefineRippleStep = 1.25;
inline constexpr int kCoarseTrials = 500;
inline constexpr int kFineTrials = 2000;
inline constexpr int kStalledOrders = 3;
inline constexpr int kFruitlessOrders = 2;

// Where the search is: the order, and the candidate it is judging of the
// order's whole count.
struct SearchProgress {
  int order;
  int candidate;
  int candidates;
};

// Told where the search is at every candidate and, while a candidate's
// trials run, about ten times a second; returning false stops it.
using SearchMonitor = std::function<bool(const SearchProgress& progress)>;

// The chosen design, with its search (FilterDesign::yieldSearch), or why
// there is none: status 1 when no order reaches P, 2 for a bad request.
// The seed is the request's, or the one chosen for it.
MadeDesign searchForYield(const DesignRequest& request, std::uint64_t seed,
                          const SearchMonitor& monitor);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_YIELD_SEARCH_H_
