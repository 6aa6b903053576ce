// Texts that several output formats share: numbers as the formats write
// them, and the words that name where a design comes from.
#ifndef FILTERCALC_DESIGN_WRITERS_REPORT_TEXT_H_
#define FILTERCALC_DESIGN_WRITERS_REPORT_TEXT_H_

#include <string>

#include "design/report/design_report.h"

namespace filtercalc {

// "%.9g": enough digits to read back the same float.
std::string fullPrecision(double value);

// A part's value so that it reads back exactly: "%.9g" for a float's value
// (a table design's), else the shortest text that reads back as the same
// double (std::to_chars).
std::string exactValue(double value);

// A quantity that is usually whole (ohms, dB of guarantee), written without
// a decimal point when it is whole: "50", "40", "12.5".
std::string wholeOrFull(double value);

// A ripple as the text writes it: two decimals where they hold it ("0.10",
// "0.05", the table's ripples), else four significant digits ("0.001",
// "0.005486"), so that no ripple reads as "0.00" or "0.01" it is not.
std::string rippleText(double db);

// Six significant digits, an SI prefix as the sheet chooses it, and the
// unit: "1.23457 uH", "10.0000 MHz".
std::string siQuantity(double value, const char* unit);

// A standard value with an SI prefix as the sheet chooses it and no more
// digits than it has: "4.7 uH", "1.02 nF".
std::string standardQuantity(double value, const char* unit);

// "values at full precision", or "E24 standard values" with --series.
std::string builtValuesText(const DesignReport& report);

// "E24"
std::string seriesText(ESeries series);

// Where the design comes from, for the first line of the netlist and the
// Touchstone file: ", the calculator's sheet" or ", --meet-edges (differs
// from the calculator's sheet)".
std::string originText(const DesignReport& report);

// "as the sheet draws it" for a table design, "in the sheets' pattern" for
// a synthesised one.
std::string ladderWords(const DesignReport& report);

// The sentence of --meet-edges: how this design differs from the sheet's.
std::string meetEdgesNotice(FilterType kind);

// How the design's resonators are tuned, after "every resonator tuned:"
// in a sentence: "each resonant pair's capacitor trimmed until the pair
// resonates at its target", or a coupled form's alignment.
std::string tuningRuleText(const DesignReport& report);

// A coupled form in words: "top-C coupled resonators".
std::string coupledFormName(const CoupledStructure& structure);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_REPORT_TEXT_H_
