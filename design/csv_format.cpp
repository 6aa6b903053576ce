// CSV: one table with a header line and the columns
//
//   record,name,value,unit,printed,printed_value,placement,from_node,to_node,note,
//   standard_value,deviation_percent
//
// Every row is one record kind: design (a quantity of the design), termination,
// component, resonator, check, edge, finding, and with --series tuning and
// tuning_loss, with --tolerance yield. "value" is at full precision (%.9g),
// "printed_value" the same quantity with the values as the sheet prints
// them, "standard_value" with the standard values of --series (empty
// without); the README lists what each record kind puts in each column.
// Fields holding a comma, a quote or a line end are quoted.
#include <cstdio>
#include <functional>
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
  std::string standardValue = {}, deviationPercent = {};
};

std::string rowText(const Row& r) {
  const std::vector<const std::string*> fields = {
      &r.record,    &r.name,     &r.value,  &r.unit, &r.printed,       &r.printedValue,
      &r.placement, &r.fromNode, &r.toNode, &r.note, &r.standardValue, &r.deviationPercent};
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
  if (r.standard) add("series", seriesText(r.standard->series));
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
    Row row{"component",
            part.label,
            fullPrecision(r.exactValues[i]),
            part.type == PartType::kInductor ? "H" : "F",
            printedText(part),
            fullPrecision(r.printedValues[i]),
            branch.placement == Placement::kSeries ? "series" : "shunt",
            std::to_string(branch.node),
            std::to_string(branch.toNode()),
            branchFormula(c, branch)};
    if (r.standard) {
      row.standardValue = fullPrecision(r.standard->values[i]);
      row.deviationPercent =
          fullPrecision(deviationPercent(r.exactValues[i], r.standard->values[i]));
    }
    out += rowText(row);
  }
  for (const ResonantPair& pair : c.resonators) {
    const auto l = static_cast<size_t>(pair.inductor), cap = static_cast<size_t>(pair.capacitor);
    Row row{"resonator",
            pairName(c, pair),
            fullPrecision(c.targetHertz(pair)),
            "Hz",
            "",
            fullPrecision(resonantHertz(r.printedValues[l], r.printedValues[cap])),
            pair.series ? "series" : "parallel",
            "",
            "",
            fullPrecision(resonantHertz(r.exactValues[l], r.exactValues[cap]))};
    if (r.standard) row.standardValue = fullPrecision(pairHertz(pair, r.standard->values));
    out += rowText(row);
  }
}

void checkRows(std::string& out, const DesignReport& r) {
  const LossCheck* standard = r.standard ? &r.standard->check : nullptr;
  const auto add = [&](const std::string& name, const char* unit,
                       const std::function<std::string(const LossCheck&)>& of) {
    out += rowText({"check", name, of(r.exact), unit, "", of(r.printed), "", "", "", "",
                    standard ? of(*standard) : ""});
  };
  add("pass_loss", "dB", [](const LossCheck& c) { return fullPrecision(c.bands.pass.lossDb); });
  add("pass_loss_at", "Hz", [](const LossCheck& c) { return fullPrecision(c.bands.pass.hertz); });
  add("pass_met", "", [](const LossCheck& c) { return boolean(c.passMet); });
  add("stop_loss", "dB", [](const LossCheck& c) { return fullPrecision(c.bands.stop.lossDb); });
  add("stop_loss_at", "Hz", [](const LossCheck& c) { return fullPrecision(c.bands.stop.hertz); });
  add("stop_met", "", [](const LossCheck& c) { return boolean(c.stopMet); });
  out += rowText({"check", "margin", fullPrecision(kCheckMarginDb), "dB", "", "", "", "", "", ""});
  for (const EdgeLoss& edge : r.edges) {
    out += rowText({"edge", edge.name, fullPrecision(edge.exactDb), "dB", "",
                    fullPrecision(edge.printedDb), edge.pass ? "pass" : "stop", "", "",
                    fullPrecision(edge.hertz),
                    edge.standardDb ? fullPrecision(*edge.standardDb) : ""});
  }
  for (const std::string& finding : r.findings) {
    out += rowText({"finding", "", "", "", "", "", "", "", "", finding});
  }
  if (r.suggestMeetEdges) {
    out += rowText({"finding", "suggest_meet_edges", "true", "", "", "", "", "", "",
                    "For a design that meets every entered edge, run again with --meet-edges."});
  }
}

// The loss of a check in one row: pass or stop band, met or missed.
void lossRows(std::string& out, const std::string& record, const std::string& name,
              const LossCheck& check) {
  out += rowText({record, name, fullPrecision(check.bands.pass.lossDb), "dB", "", "", "pass", "",
                  "", check.passMet ? "met" : "missed"});
  out += rowText({record, name, fullPrecision(check.bands.stop.lossDb), "dB", "", "", "stop", "",
                  "", check.stopMet ? "met" : "missed"});
}

void tuningRows(std::string& out, const DesignReport& r) {
  if (!r.standard) return;
  const LadderCircuit& c = r.circuit;
  const StandardCircuit& s = *r.standard;
  for (const RoundingCulprit& culprit : s.culprits) {
    const std::string name = culpritName(c, culprit);
    const char* why = s.together ? "together" : "alone";
    if (culprit.resonator) {
      const ResonantPair& pair = c.resonators[static_cast<size_t>(*culprit.resonator)];
      const double target = c.targetHertz(pair);
      const double standard = pairHertz(pair, s.values);
      out += rowText({"tuning", name, fullPrecision(target), "Hz", "", "",
                      pair.series ? "series" : "parallel", "", "", why, fullPrecision(standard),
                      fullPrecision((standard / target - 1.0) * 100.0)});
    } else {
      out += rowText({"tuning", name, "", "", "", "", "part", "", "", why});
    }
    lossRows(out, "tuning_loss", name, culprit.alone);
  }
  lossRows(out, "tuning_loss", "tuned", s.tuned);
}

void yieldRows(std::string& out, const DesignReport& r) {
  if (!r.yield) return;
  const YieldEstimate& y = *r.yield;
  const auto add = [&out](const std::string& name, const std::string& value,
                          const std::string& unit = "") {
    out += rowText({"yield", name, value, unit, "", "", "", "", "", ""});
  };
  add("tolerance", fullPrecision(y.tolerancePercent), "%");
  add("around", r.standard ? "standard" : "exact");
  add("trials", std::to_string(y.trials));
  add("seed", std::to_string(y.seed));
  add("seed_given", boolean(r.seedGiven));
  add("met_trials", std::to_string(y.metTrials));
  add("pass_met_trials", std::to_string(y.passMetTrials));
  add("stop_met_trials", std::to_string(y.stopMetTrials));
  add("yield", fullPrecision(y.yieldPercent()), "%");
  add("pass_loss_median", fullPrecision(y.passLoss.median), "dB");
  add("pass_loss_worst", fullPrecision(y.passLoss.worst), "dB");
  add("stop_loss_median", fullPrecision(y.stopLoss.median), "dB");
  add("stop_loss_worst", fullPrecision(y.stopLoss.worst), "dB");
}

}  // namespace

std::string formatCsv(const DesignReport& report) {
  std::string out =
      "record,name,value,unit,printed,printed_value,placement,from_node,to_node,note,"
      "standard_value,deviation_percent\n";
  designRows(out, report);
  circuitRows(out, report);
  checkRows(out, report);
  tuningRows(out, report);
  yieldRows(out, report);
  return out;
}

}  // namespace filtercalc
