// The calculator's own computation, run from a request instead of the
// dialogue: the answers entered into `design` as the dialogue enters them,
// the derived quantities, the table search, the substitution of zeros, the
// found test and the synthesis, each by the calculator's own function.
#ifndef FILTERCALC_DESIGN_DESIGN_COMPUTATION_H_
#define FILTERCALC_DESIGN_DESIGN_COMPUTATION_H_

#include <optional>
#include <string>
#include <vector>

#include "design/design_request.h"

namespace filtercalc {

// Starts from an empty design record, enters the answers (edges in Hz,
// each pair in ascending order) and derives kRequired and the normalising
// frequencies; with --meet-edges the band kinds' k and bandwidth are the
// edge-meeting ones. Returns the message, naming the option, for edges that
// the dialogue would ask again: out of the kind's order, or demanding a k
// below the lower limit.
std::optional<std::string> enterAnswers(const DesignRequest& request);

enum class SearchOutcome { kFound, kNoMatch, kMissing, kDamaged };

struct TableSearch {
  SearchOutcome outcome;
  std::string path;                // the table searched (the last one tried)
  std::vector<std::string> tried;  // every path tried, in order
};

// After enterAnswers: searches the table (--table, else the default
// places, the first that exists), with the calculator's k tolerance or,
// with --meet-edges, none; then the substitution of zeros, the found test
// and, when a record fitted, the synthesis of the component values.
TableSearch searchAndSynthesise(const DesignRequest& request);

// The k tolerance of the request's search.
double kToleranceOf(const DesignRequest& request);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_DESIGN_COMPUTATION_H_
