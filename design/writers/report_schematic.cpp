#include "design/writers/report_schematic.h"

#include <vector>

#include "design/writers/report_text.h"
#include "design/writers/schematic_svg.h"

namespace filtercalc {

std::string schematicTitle(const DesignReport& report) {
  const FilterDesign& d = report.design;
  std::string title = std::string(kindName(report.kind())) + ", order " + std::to_string(d.order) +
                      ", " + wholeOrFull(d.impedanceOhms) + " ohm";
  if (d.synthesis) {
    title += ", " + std::string(approximationKeyword(d.synthesis->approximation));
    if (d.synthesis->dual) title += ", dual";
    title += " (synthesised)";
  } else if (d.table && d.table->meetEdges) {
    title += " (--meet-edges)";
  } else {
    title += " (the calculator's sheet)";
  }
  if (report.listed) {
    title += ": listed parts";
  } else if (report.standard) {
    title += ": " + seriesText(report.standard->series) + " values";
  } else {
    title += ": exact values";
  }
  return title;
}

std::string reportSchematicSvg(const DesignReport& report) {
  // The circuit as it is built: of the listed parts with --parts (their
  // pairs and the strays drawn too), else the design's, with the values it
  // is built with.
  const LadderCircuit& circuit = report.builtCircuit();
  const std::vector<double>& values = report.builtValues();
  std::vector<std::string> texts;
  if (values.size() == circuit.parts.size()) {
    texts.reserve(circuit.parts.size());
    for (size_t i = 0; i < circuit.parts.size(); ++i) {
      texts.push_back(partValueText(circuit.parts[i].type, values[i]));
    }
  } else {
    texts = partValueTexts(circuit);
  }
  return schematicSvg(circuit, texts, schematicTitle(report));
}

}  // namespace filtercalc
