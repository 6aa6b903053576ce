// The calculator's design, taken off its record: the one adapter between
// the calculator's single design record and filtercalc-design's values.
//
// The calculator computes on one global record with steps that take no
// arguments; this file runs those same steps on answers given as options
// (the answers entered as the dialogue enters them, the derived quantities,
// the table search, the substitution of zeros, the found test and the
// synthesis, each by the calculator's own function) and then copies what
// they leave in the record into a FilterDesign. Every value is the
// record's float, widened to double; the sheet's value fields are the
// sheets' own. No other file of filtercalc-design reads the record.
#ifndef FILTERCALC_DESIGN_CALCULATOR_DESIGN_H_
#define FILTERCALC_DESIGN_CALCULATOR_DESIGN_H_

#include <optional>
#include <string>
#include <vector>

#include "design/design_request.h"
#include "design/filter_design.h"

namespace filtercalc {

// The requirement that the answers enter, each edge a float of Hz as the
// dialogue stores it, each pair of band edges in ascending order. Needs no
// record.
Requirement enteredRequirement(const DesignRequest& request);

// Starts from an empty design record, enters the answers and derives kRequired
// and the normalising frequencies; with --meet-edges the band kinds' k and
// bandwidth are the edge-meeting ones. Returns the message, naming the
// option, for edges that the dialogue would ask again: out of the kind's
// order, or demanding a k below the lower limit.
std::optional<std::string> enterAnswers(const DesignRequest& request);

// After enterAnswers: the table search (--table, else the default places,
// the first that exists) with the calculator's k tolerance or, with
// --meet-edges, none; then the substitution of zeros, the found test and the
// synthesis. Either the design, or the one-line message of why there is
// none (no record fits, a table missing or damaged).
struct TableDesignOutcome {
  std::optional<FilterDesign> design;
  std::string failure;
};
TableDesignOutcome designFromTable(const DesignRequest& request);

// The k tolerance of the request's search.
double kToleranceOf(const DesignRequest& request);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_CALCULATOR_DESIGN_H_
