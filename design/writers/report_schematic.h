// The schematic of a report's design (--schematic, the web page): its one
// circuit drawn by schematic_svg.h, each part labelled with the value it is
// built with, the standard value with --series and otherwise the exact one,
// in engineering notation, under a title that names the design.
#ifndef FILTERCALC_DESIGN_WRITERS_REPORT_SCHEMATIC_H_
#define FILTERCALC_DESIGN_WRITERS_REPORT_SCHEMATIC_H_

#include <string>

#include "design/report/design_report.h"

namespace filtercalc {

// "LPF, order 10, 50 ohm, elliptic (synthesised): exact values", or
// "...: E24 values".
std::string schematicTitle(const DesignReport& report);

// The SVG document.
std::string reportSchematicSvg(const DesignReport& report);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_REPORT_SCHEMATIC_H_
