// JSON: one object. Numbers are written with %.9g (a float read back from it
// is the same float), frequencies in Hz, component values in henries and
// farads, losses in dB; a number that is not finite is written as null.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "control/design_state.h"
#include "design/output_formats.h"

namespace filtercalc {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string number(double value) { return std::isfinite(value) ? fullPrecision(value) : "null"; }

// Writes members and elements with their commas and a two-space indent.
class JsonWriter {
 public:
  JsonWriter() { open('{'); }

  void key(const std::string& name) {
    separate();
    text_ += quoted(name) + ": ";
    pendingValue_ = true;
  }
  void value(const std::string& rawJson) {
    if (!pendingValue_) separate();
    pendingValue_ = false;
    text_ += rawJson;
  }
  void field(const std::string& name, double v) { key(name), value(number(v)); }
  void field(const std::string& name, int v) { key(name), value(std::to_string(v)); }
  void field(const std::string& name, bool v) { key(name), value(v ? "true" : "false"); }
  void field(const std::string& name, const std::string& v) { key(name), value(quoted(v)); }
  void field(const std::string& name, const char* v) { field(name, std::string(v)); }

  void beginObject(const std::string& name) { key(name), open('{'); }
  void beginObject() { value(""), open('{'); }
  void beginArray(const std::string& name) { key(name), open('['); }
  void end() {
    const char closing = stack_.back() == '{' ? '}' : ']';
    const bool empty = first_.back();
    stack_.pop_back();
    first_.pop_back();
    if (!empty) newline();
    text_ += closing;
  }

  std::string finish() {
    end();
    return text_ + "\n";
  }

 private:
  void open(char bracket) {
    pendingValue_ = false;
    text_ += bracket;
    stack_.push_back(bracket);
    first_.push_back(true);
  }
  void separate() {
    if (!first_.back()) text_ += ",";
    first_.back() = false;
    newline();
  }
  void newline() { text_ += "\n" + std::string(2 * stack_.size(), ' '); }

  std::string text_;
  std::vector<char> stack_;
  std::vector<bool> first_;
  bool pendingValue_ = false;
};

void writeDesign(JsonWriter& j, const DesignReport& r) {
  j.field("kind", kindName(r.circuit.kind));
  j.field("impedance", static_cast<int>(design.impedance));
  j.field("rippleDb", static_cast<double>(design.rippleDb));
  j.field("guaranteeDb", static_cast<int>(design.guaranteeAttenuation));
  j.beginObject("edgesHz");
  for (const EdgeLoss& edge : r.edges) j.field(edge.name, edge.hertz);
  j.end();
  j.field("meetEdges", r.meetEdges);
  j.field("differsFromSheet", r.meetEdges);
  if (r.meetEdges) j.field("notice", meetEdgesNotice(r.circuit.kind));
  j.field("table", r.tablePath);
  j.field("kTolerance", r.kTolerance);
  j.field("kRequired", static_cast<double>(design.kRequired));
  j.field("order", static_cast<int>(design.order));
  j.field("tableK", static_cast<double>(design.tableK));
  j.field("tableAttenuationDb", static_cast<double>(design.tableAttenuation));
  j.field("reachesRequiredK", r.reachesRequiredK);
  j.field("symmetricEdges", r.symmetricEdges);
  if (r.circuit.kind == BPF || r.circuit.kind == BRF) {
    j.field("centreHz", static_cast<double>(design.omega0Band) / (2.0 * kPi));
    j.field("bandwidthHz", static_cast<double>(design.omegaBand) / (2.0 * kPi));
  }
  if (r.standard) j.field("series", seriesText(r.standard->series));
}

void writeCircuit(JsonWriter& j, const DesignReport& r) {
  const LadderCircuit& c = r.circuit;
  j.field("nodes", c.nodeCount);
  j.beginObject("terminations");
  j.beginObject("source");
  j.field("node", 1);
  j.field("ohms", c.terminationOhms());
  j.end();
  j.beginObject("load");
  j.field("node", c.nodeCount);
  j.field("ohms", c.terminationOhms());
  j.end();
  j.end();

  j.beginArray("branches");
  for (const Branch& branch : c.branches) {
    j.beginObject();
    j.field("placement", branch.placement == Placement::kSeries ? "series" : "shunt");
    j.field("from", branch.node);
    j.field("to", branch.toNode());
    j.field("formula", branchFormula(c, branch));
    j.beginArray("legs");
    for (const Leg& leg : branch.legs) {
      std::string labels = "[";
      for (size_t i = 0; i < leg.size(); ++i) {
        labels += (i ? ", " : "") + quoted(c.parts[static_cast<size_t>(leg[i])].label);
      }
      j.value(labels + "]");
    }
    j.end();
    j.end();
  }
  j.end();

  j.beginArray("components");
  for (size_t i = 0; i < c.parts.size(); ++i) {
    const LabelledPart& part = c.parts[i];
    const Branch& branch = c.branches[static_cast<size_t>(part.branch)];
    const bool inductor = part.type == PartType::kInductor;
    j.beginObject();
    j.field("name", part.label);
    j.field("type", inductor ? "inductor" : "capacitor");
    j.field("unit", inductor ? "H" : "F");
    j.field("value", r.exactValues[i]);
    j.field("printed", printedText(part));
    j.field("printedValue", r.printedValues[i]);
    j.field("placement", branch.placement == Placement::kSeries ? "series" : "shunt");
    j.field("from", branch.node);
    j.field("to", branch.toNode());
    if (r.standard) {
      j.field("standard", r.standard->values[i]);
      j.field("deviationPercent", deviationPercent(r.exactValues[i], r.standard->values[i]));
    }
    j.end();
  }
  j.end();

  j.beginArray("resonators");
  for (const ResonantPair& pair : c.resonators) {
    const auto l = static_cast<size_t>(pair.inductor), cap = static_cast<size_t>(pair.capacitor);
    j.beginObject();
    j.field("name", pairName(c, pair));
    j.field("inductor", c.parts[l].label);
    j.field("capacitor", c.parts[cap].label);
    j.field("connection", pair.series ? "series" : "parallel");
    j.field("targetHz", c.targetHertz(pair));
    j.field("exactHz", resonantHertz(r.exactValues[l], r.exactValues[cap]));
    j.field("printedHz", resonantHertz(r.printedValues[l], r.printedValues[cap]));
    if (r.standard) j.field("standardHz", pairHertz(pair, r.standard->values));
    j.end();
  }
  j.end();
}

void writeLossCheck(JsonWriter& j, const char* name, const LossCheck& check) {
  j.beginObject(name);
  j.field("passLossDb", check.bands.pass.lossDb);
  j.field("passLossHz", check.bands.pass.hertz);
  j.field("passMet", check.passMet);
  j.field("stopLossDb", check.bands.stop.lossDb);
  j.field("stopLossHz", check.bands.stop.hertz);
  j.field("stopMet", check.stopMet);
  j.end();
}

void writeCheck(JsonWriter& j, const DesignReport& r) {
  j.beginObject("check");
  j.field("rippleDb", static_cast<double>(design.rippleDb));
  j.field("guaranteeDb", static_cast<int>(design.guaranteeAttenuation));
  j.field("marginDb", kCheckMarginDb);
  writeLossCheck(j, "exact", r.exact);
  writeLossCheck(j, "printed", r.printed);
  if (r.standard) writeLossCheck(j, "standard", r.standard->check);
  j.beginArray("edges");
  for (const EdgeLoss& edge : r.edges) {
    j.beginObject();
    j.field("name", edge.name);
    j.field("band", edge.pass ? "pass" : "stop");
    j.field("hz", edge.hertz);
    j.field("exactLossDb", edge.exactDb);
    j.field("printedLossDb", edge.printedDb);
    if (edge.standardDb) j.field("standardLossDb", *edge.standardDb);
    j.end();
  }
  j.end();
  j.end();
  j.beginArray("findings");
  for (const std::string& finding : r.findings) j.value(quoted(finding));
  j.end();
  j.field("suggestMeetEdges", r.suggestMeetEdges);
}

void writeTuning(JsonWriter& j, const DesignReport& r) {
  if (!r.standard) return;
  const LadderCircuit& c = r.circuit;
  const StandardCircuit& s = *r.standard;
  j.beginObject("tuning");
  j.field("series", seriesText(s.series));
  j.field("needed", !s.check.met());
  j.field("judged", s.judged);
  j.field("together", s.together);
  j.beginArray("culprits");
  for (const RoundingCulprit& culprit : s.culprits) {
    j.beginObject();
    j.field("name", culpritName(c, culprit));
    if (culprit.resonator) {
      const ResonantPair& pair = c.resonators[static_cast<size_t>(*culprit.resonator)];
      const double target = c.targetHertz(pair);
      const double standard = pairHertz(pair, s.values);
      j.field("targetHz", target);
      j.field("standardHz", standard);
      j.field("offTargetPercent", (standard / target - 1.0) * 100.0);
    }
    writeLossCheck(j, "alone", culprit.alone);
    j.end();
  }
  j.end();
  writeLossCheck(j, "tuned", s.tuned);
  j.end();
}

void writeYield(JsonWriter& j, const DesignReport& r) {
  if (!r.yield) return;
  const YieldEstimate& y = *r.yield;
  j.beginObject("yield");
  j.field("tolerancePercent", y.tolerancePercent);
  j.field("around", r.standard ? "standard" : "exact");
  j.field("trials", y.trials);
  // A seed beyond 2^53 would not survive a reader's double: a string.
  j.field("seed", std::to_string(y.seed));
  j.field("seedGiven", r.seedGiven);
  j.field("metTrials", y.metTrials);
  j.field("passMetTrials", y.passMetTrials);
  j.field("stopMetTrials", y.stopMetTrials);
  j.field("yieldPercent", y.yieldPercent());
  j.beginObject("passLossDb");
  j.field("median", y.passLoss.median);
  j.field("worst", y.passLoss.worst);
  j.end();
  j.beginObject("stopLossDb");
  j.field("median", y.stopLoss.median);
  j.field("worst", y.stopLoss.worst);
  j.end();
  j.end();
}

}  // namespace

std::string formatJson(const DesignReport& report) {
  JsonWriter j;
  j.field("program", programAndVersion());
  writeDesign(j, report);
  writeCircuit(j, report);
  writeCheck(j, report);
  writeTuning(j, report);
  writeYield(j, report);
  return j.finish();
}

}  // namespace filtercalc
