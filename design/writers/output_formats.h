// The output formats of filtercalc-design, each written from one
// DesignReport, and each walking the one circuit description it holds.
//
//   text        for a person: the design, the ladder, the components with
//               their full-precision and printed values, the resonators,
//               and the check
//   csv, json   the same for scripts; the field names are in the README
//   spice       a netlist for ngspice -b and other SPICE simulators
//   touchstone  Touchstone 1.1 S-parameters of the ladder
#ifndef FILTERCALC_DESIGN_WRITERS_OUTPUT_FORMATS_H_
#define FILTERCALC_DESIGN_WRITERS_OUTPUT_FORMATS_H_

#include <string>

#include "design/report/design_report.h"
#include "design/writers/report_text.h"

namespace filtercalc {

std::string formatText(const DesignReport& report);
std::string formatCsv(const DesignReport& report);
std::string formatJson(const DesignReport& report);
std::string formatSpice(const DesignReport& report);
std::string formatTouchstone(const DesignReport& report);

// The report in the format asked for.
std::string formatReport(const DesignReport& report, OutputFormat format);

// The first line of every output: "filtercalc-design 1.0".
std::string programAndVersion();

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_OUTPUT_FORMATS_H_
