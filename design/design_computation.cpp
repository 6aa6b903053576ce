/*
 * Turns a parsed request into a design held in the shared state `design`, which the calculator's
 * own steps read and fill. enterAnswers has to run first: it resets that state, enters the request
 * and derives the required k. searchAndSynthesise then looks for a matching table entry and scales
 * it, returning only the outcome and the paths tried, while the design itself stays in `design`.
 * Because the state is shared, two requests cannot be worked on at the same time.
 */
#include "design/design_computation.h"

#include <algorithm>
#include <cstdio>

#include "control/derived_quantities.h"
#include "control/design_state.h"
#include "control/design_steps.h"
#include "design/command_line.h"
#include "design/meet_edges.h"
#include "design/table_location.h"
#include "synthesis/scale_elements.h"
#include "table/filter_table.h"

namespace filtercalc {
namespace {

// The lower and the upper edge of a pair, in Hz.
struct EdgePair {
  float lower, upper;
};

// Sorts the edges, so they may be given in either order: 12,10 yields a lower edge of 10 MHz. A
// single value gives two equal edges; an empty list is not allowed.
EdgePair hertzPair(const std::vector<float>& megahertz) {
  const float a = hertzFromMegahertz(megahertz.front());
  const float b = hertzFromMegahertz(megahertz.back());
  return {std::min(a, b), std::max(a, b)};
}

void enterFrequencies(const DesignRequest& request) {
  if (request.kind == LPF || request.kind == HPF) {
    design.cutoutFrequency = hertzFromMegahertz(request.passMhz.front());
    design.bottomFrequency = hertzFromMegahertz(request.stopMhz.front());
    return;
  }
  const EdgePair pass = hertzPair(request.passMhz);
  const EdgePair stop = hertzPair(request.stopMhz);
  design.cutoutMinusU = pass.lower;
  design.cutoutPlusU = pass.upper;
  design.bottomMinusL = stop.lower;
  design.bottomPlusL = stop.upper;
}

// Expects one of the four filter kinds; LPF is handled by the default branch.
std::string edgeOrderMessage(const DesignRequest& request) {
  const std::string stop = "--stop " + printable(request.stopText) + ": ";
  const std::string pass = " (--pass " + printable(request.passText) + ")";
  switch (request.kind) {
    case HPF:
      return stop + "the stop-band edge of an HPF must not lie above its pass-band edge" + pass;
    case BPF:
      return stop + "the stop-band edges of a BPF must lie outside its pass band" + pass;
    case BRF:
      return stop + "the stop band of a BRF must lie inside its pass-band edges" + pass;
    default:
      return stop + "the stop-band edge of an LPF must not lie below its pass-band edge" + pass;
  }
}

std::string lowerLimitMessage(const DesignRequest& request) {
  // The limit in the message below is fixed text, while the test itself is kRequiredBelowLimit, so
  // the two must be changed together.
  char k[64];
  std::snprintf(k, sizeof k, "%.4g", static_cast<double>(design.kRequired));
  return "--stop " + printable(request.stopText) + ": the edges demand k = " + k +
         (request.meetEdges ? " (through the band transformation)" : "") +
         ", below the table's lower limit 0.475 (bring the stop band closer to the pass band)";
}

void setAnswers(const DesignRequest& request) {
  // Clears everything an earlier request left behind. The ripple choice must be stored before
  // setRippleFromChoice, which takes no argument and works from the state.
  design = DesignState{};
  design.kind = request.kind;
  design.impedance = request.impedance;
  design.rippleChoice = request.rippleChoice;
  setRippleFromChoice();
  design.guaranteeAttenuation = request.attenuation;
  enterFrequencies(request);
}

}  // namespace

// Returns a message when the request is refused and nothing when it is accepted. The order of the
// edges is tested before anything is built on them, and k only after the last step that can change
// it. After a refusal the state stays partly filled.
std::optional<std::string> enterAnswers(const DesignRequest& request) {
  setAnswers(request);
  deriveFrequencyQuantities();
  if (!frequenciesInOrder()) return edgeOrderMessage(request);
  if (request.meetEdges) deriveEdgeMeetingBandQuantities();
  if (design.kind == LPF || design.kind == HPF) setLowPassScales();
  if (kRequiredBelowLimit()) return lowerLimitMessage(request);
  return std::nullopt;
}

double kToleranceOf(const DesignRequest& request) {
  return request.meetEdges ? 0.0 : kSearchKTolerance;
}

TableSearch searchAndSynthesise(const DesignRequest& request) {
  TableSearch search{SearchOutcome::kMissing, {}, {}};
  const std::vector<std::string> paths =
      request.tablePath ? std::vector<std::string>{*request.tablePath} : defaultTablePaths();
  TableSearchResult result = TableSearchResult::kMissing;
  for (const std::string& path : paths) {
    search.path = path;
    search.tried.push_back(path);
    result = searchFilterTable(path.c_str(), kToleranceOf(request));
    // Only a missing file leads on to the next path. A damaged table or one without a match ends
    // the search, and search.path then names that file.
    if (result != TableSearchResult::kMissing) break;
  }
  switch (result) {
    case TableSearchResult::kMissing:
      return search;
    case TableSearchResult::kDamaged:
      search.outcome = SearchOutcome::kDamaged;
      return search;
    case TableSearchResult::kNoMatch:
    case TableSearchResult::kFound:
      break;
  }
  fillZeroElements();
  // Whether a design exists is decided here from the state, not from the search result, and
  // scaling runs only if it does.
  if (!designFound()) {
    search.outcome = SearchOutcome::kNoMatch;
    return search;
  }
  scaleElements();
  search.outcome = SearchOutcome::kFound;
  return search;
}

}  // namespace filtercalc
