// The calculator's design, taken off its record: the one adapter between
// the calculator's single design record and filtercalc-design's values.
//
// The calculator computes on one global record with steps that take no
// arguments; this file runs those same steps on a request's answers (the
// answers entered as the dialogue enters them, the derived quantities,
// the table search, the substitution of zeros, the found test and the
// synthesis, each by the calculator's own function) and then copies what
// they leave in the record into a FilterDesign. Every value is the
// record's float, widened to double; the sheet's value fields are the
// sheets' own. No other file of filtercalc-design reads the record.
//
// The record is one for the whole process, so the adapter lets one design
// at a time use it: a server's threads take their turns.
//
// The table method's answers. The front end reads them by the rules below,
// the dialogue's own, and puts each in the request as the double that
// holds the calculator's value exactly; here they become the record's
// answers again: the whole ohms and dB as 32-bit integers, the ripple as
// its menu's number, each edge as the float of Hz it already is.
#ifndef FILTERCALC_DESIGN_MAKING_CALCULATOR_DESIGN_H_
#define FILTERCALC_DESIGN_MAKING_CALCULATOR_DESIGN_H_

#include <optional>
#include <string>
#include <string_view>

#include "design/making/made_design.h"
#include "design/values/design_request.h"

namespace filtercalc {

// The table method's readings of an answer, for the front end: nullopt
// when the dialogue would refuse it.
//   a whole number, as the dialogue reads its integer answers (32 bits);
std::optional<double> calculatorWholeNumber(std::string_view text);
//   a ripple of the menu (0.05, 0.1, 0.5 or 1.0), as its float in double;
std::optional<double> calculatorRippleDb(std::string_view text);
//   a frequency in MHz, read as the dialogue reads it (a float), as the
//   float of Hz the record holds, in double; positive and finite.
std::optional<double> calculatorEdgeHertz(std::string_view megahertzText);

// The message, naming the option, for edges that the dialogue would ask
// again: out of the kind's order, or demanding a k below the lower limit
// (with --meet-edges, the band kinds' k of the band transformation).
std::optional<std::string> refusedAnswers(const DesignRequest& request);

// The table search (--table, else the default places, the first that
// exists) with the calculator's k tolerance or, with --meet-edges, none;
// then the substitution of zeros, the found test and the synthesis. The
// answers must not be refused (refusedAnswers). Either the design, or the
// one-line message of why there is none (no record fits, a table missing
// or damaged), status 1.
MadeDesign designFromTable(const DesignRequest& request);

// The k tolerance of the request's search.
double kToleranceOf(const DesignRequest& request);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_CALCULATOR_DESIGN_H_
