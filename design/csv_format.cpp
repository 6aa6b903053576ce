// CSV: one table with a header line and the columns
//
//   record,name,value,unit,printed,printed_value,placement,from_node,to_node,note
//
// Every row is one record kind: design (a quantity of the design), termination,
// component, resonator, check, edge, finding. "value" is at full precision
// (%.9g), "printed_value" the same quantity with the values as the sheet
// prints them; the README lists what each record kind puts in each column.
// Fields holding a comma, a quote or a line end are quoted.
#include <cstdio>
#include <string>
#include <vector>

#include "control/design_state.h"
#include "design/output_formats.h"

namespace filtercalc {
namespace {

std::string escaped(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

struct Row {
  std::string record, name, value, unit, printed, printedValue, placement, fromNode, toNode, note;
};

std::string rowText(const Row& r) {
  const std::vector<const std::string*> fields = {
      &r.record,       &r.name,      &r.value,    &r.unit,   &r.printed,
      &r.printedValue, &r.placement, &r.fromNode, &r.toNode, &r.note};
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + escaped(*fields[i]);
  return text + "\n";
}

std::string boolean(bool value) { return value ? "true" : "false"; }

void designRows(std::string& out, const DesignReport& r) {
  const auto add = [&out](const std::string& name, const std::string& value,
                          const std::string& unit = "", const std::string& note = "") {
    out += rowText({"design", name, value, unit, "", "", "", "", "", note});
  };
  add("program", programAndVersion());
  add("kind", kindName(r.circuit.kind));
  add("impedance", std::to_string(design.impedance), "ohm");
  add("ripple", fullPrecision(design.rippleDb), "dB");
  add("guarantee", std::to_string(design.guaranteeAttenuation), "dB");
  for (const EdgeLoss& edge : r.edges) add(edge.name, fullPrecision(edge.hertz), "Hz");
  add("meet_edges", boolean(r.meetEdges), "", r.meetEdges ? meetEdgesNotice(r.circuit.kind) : "");
  add("table", r.tablePath);
  add("k_tolerance", fullPrecision(r.kTolerance));
  add("k_required", fullPrecision(design.kRequired));
  add("order", std::to_string(design.order));
  add("table_k", fullPrecision(design.tableK));
  add("table_attenuation", fullPrecision(design.tableAttenuation), "dB");
  add("reaches_required_k", boolean(r.reachesRequiredK));
  add("symmetric_edges", boolean(r.symmetricEdges));
  if (r.circuit.kind == BPF || r.circuit.kind == BRF) {
    add("centre", fullPrecision(static_cast<double>(design.omega0Band) / (2.0 * kPi)), "Hz");
    add("bandwidth", fullPrecision(static_cast<double>(design.omegaBand) / (2.0 * kPi)), "Hz");
  }
}

void circuitRows(std::string& out, const DesignReport& r) {
  const LadderCircuit& c = r.circuit;
  const std::string ohms = fullPrecision(c.terminationOhms());
  out += rowText({"termination", "source", ohms, "ohm", "", "", "", "1", "0", ""});
  out += rowText(
      {"termination", "load", ohms, "ohm", "", "", "", std::to_string(c.nodeCount), "0", ""});
  for (size_t i = 0; i < c.parts.size(); ++i) {
    const LabelledPart& part = c.parts[i];
    const Branch& branch = c.branches[static_cast<size_t>(part.branch)];
    out += rowText({"component", part.label, fullPrecision(r.exactValues[i]),
                    part.type == PartType::kInductor ? "H" : "F", printedText(part),
                    fullPrecision(r.printedValues[i]),
                    branch.placement == Placement::kSeries ? "series" : "shunt",
                    std::to_string(branch.node), std::to_string(branch.toNode()),
                    branchFormula(c, branch)});
  }
  for (const ResonantPair& pair : c.resonators) {
    const auto l = static_cast<size_t>(pair.inductor), cap = static_cast<size_t>(pair.capacitor);
    out += rowText({"resonator", pairName(c, pair), fullPrecision(c.targetHertz(pair)), "Hz", "",
                    fullPrecision(resonantHertz(r.printedValues[l], r.printedValues[cap])),
                    pair.series ? "series" : "parallel", "", "",
                    fullPrecision(resonantHertz(r.exactValues[l], r.exactValues[cap]))});
  }
}

void checkRows(std::string& out, const DesignReport& r) {
  const auto add = [&out](const std::string& name, const std::string& exact,
                          const std::string& printed, const std::string& unit) {
    out += rowText({"check", name, exact, unit, "", printed, "", "", "", ""});
  };
  add("pass_loss", fullPrecision(r.exact.bands.pass.lossDb),
      fullPrecision(r.printed.bands.pass.lossDb), "dB");
  add("pass_loss_at", fullPrecision(r.exact.bands.pass.hertz),
      fullPrecision(r.printed.bands.pass.hertz), "Hz");
  add("pass_met", boolean(r.exact.passMet), boolean(r.printed.passMet), "");
  add("stop_loss", fullPrecision(r.exact.bands.stop.lossDb),
      fullPrecision(r.printed.bands.stop.lossDb), "dB");
  add("stop_loss_at", fullPrecision(r.exact.bands.stop.hertz),
      fullPrecision(r.printed.bands.stop.hertz), "Hz");
  add("stop_met", boolean(r.exact.stopMet), boolean(r.printed.stopMet), "");
  add("margin", fullPrecision(kCheckMarginDb), "", "dB");
  for (const EdgeLoss& edge : r.edges) {
    out += rowText({"edge", edge.name, fullPrecision(edge.exactDb), "dB", "",
                    fullPrecision(edge.printedDb), edge.pass ? "pass" : "stop", "", "",
                    fullPrecision(edge.hertz)});
  }
  for (const std::string& finding : r.findings) {
    out += rowText({"finding", "", "", "", "", "", "", "", "", finding});
  }
  if (r.suggestMeetEdges) {
    out += rowText({"finding", "suggest_meet_edges", "true", "", "", "", "", "", "",
                    "For a design that meets every entered edge, run again with --meet-edges."});
  }
}

}  // namespace

std::string formatCsv(const DesignReport& report) {
  std::string out =
      "record,name,value,unit,printed,printed_value,placement,from_node,to_node,note\n";
  designRows(out, report);
  circuitRows(out, report);
  checkRows(out, report);
  return out;
}

}  // namespace filtercalc
