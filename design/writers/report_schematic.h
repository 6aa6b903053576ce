// The schematic of a report's design (--schematic, the web page): the one
// circuit it is built as drawn by schematic_svg.h (of the listed parts,
// their pairs and the board's strays, with --parts), each part labelled
// with the value it is built with (the listed one, the standard one with
// --series, else the exact one) in engineering notation, under a title that
// names the design.
#ifndef FILTERCALC_DESIGN_WRITERS_REPORT_SCHEMATIC_H_
#define FILTERCALC_DESIGN_WRITERS_REPORT_SCHEMATIC_H_

#include <string>

#include "design/report/design_report.h"

namespace filtercalc {

// "LPF, order 10, 50 ohm, elliptic (synthesised): exact values", or
// "...: E24 values", "...: listed parts".
std::string schematicTitle(const DesignReport& report);

// The SVG document.
std::string reportSchematicSvg(const DesignReport& report);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_REPORT_SCHEMATIC_H_
