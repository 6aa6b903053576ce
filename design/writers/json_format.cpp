// JSON: one object. Numbers are written with %.9g (a float read back from it
// is the same float), frequencies in Hz, component values in henries and
// farads, losses in dB; a number that is not finite is written as null.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "design/writers/json_writer.h"
#include "design/writers/output_formats.h"

namespace filtercalc {
namespace {

// --predistort: how the design was predistorted, its terminations and its
// price.
void writePredistortion(JsonWriter& j, const DesignReport& r) {
  const PredistortionOrigin& p = *r.design.predistortion;
  j.beginObject("predistortion");
  j.field("form", p.inverseShift ? "inverse-shift" : "shift");
  j.field("dissipation", p.dissipation);
  j.field("inductorDissipation", p.inductorDissipation);
  j.field("capacitorDissipation", p.capacitorDissipation);
  j.field("floor", p.floor);
  j.beginObject("floorQ");
  if (p.floorInductorQ) j.field("inductor", *p.floorInductorQ);
  if (p.floorCapacitorQ) j.field("capacitor", *p.floorCapacitorQ);
  j.end();
  j.field("lowestPredistortedOrder", p.lowestPredistorted);
  j.field("corrected", p.corrected);
  if (p.corrected) {
    j.field("correctedFor", p.correctedFor);
    j.field("correctionResidualDb", p.correctionResidualDb);
  }
  j.beginObject("terminations");
  j.field("ladderLoadOhms", p.ladderLoadOhms);
  j.field("loadOhms", r.circuit().loadOhms);
  if (r.design.coupled) {
    j.field("endsTransform", "the coupled ends transform both terminations, the predistorted "
                             "prototype's own load among them: no resistor is needed");
  }
  if (p.resistorOhms) {
    j.beginObject("resistor");
    j.field("name", p.resistorLabel);
    j.field("placement", p.resistorInSeries ? "series" : "across");
    j.field("ohms", *p.resistorOhms);
    j.field("lossDb", p.resistorLossDb);
    j.end();
  } else {
    j.key("resistor"), j.value("null");
  }
  j.end();
  j.field("stopRule", "the least loss from the entered stop edges on at least the guarantee above "
                      "the loss at the reference point");
  j.field("referenceHz", r.design.requirement.referenceHertz);
  j.field("referenceLossDb", p.referenceLossDb);
  j.field("flatnessDb", p.flatnessDb);
  j.field("stopAboveReferenceDb", p.stopAboveReferenceDb);
  j.field("designRippleDb", p.targetFlatnessDb);
  j.field("designStopAboveReferenceDb", p.targetStopAboveReferenceDb);
  j.field("extraLossDb", p.extraLossDb);
  j.beginObject("plain");
  j.field("referenceLossDb", p.plainReferenceLossDb);
  j.field("flatnessDb", p.plainFlatnessDb);
  j.field("stopAboveReferenceDb", p.plainStopAboveReferenceDb);
  if (p.plainLoadOhms) j.field("loadOhms", *p.plainLoadOhms);
  j.end();
  j.end();
}

void writeDesign(JsonWriter& j, const DesignReport& r) {
  const FilterDesign& d = r.design;
  j.field("kind", kindName(r.kind()));
  j.key("impedance"), j.value(wholeOrFull(d.impedanceOhms));
  j.field("rippleDb", d.requirement.rippleDb);
  j.key("guaranteeDb"), j.value(wholeOrFull(d.requirement.guaranteeDb));
  j.beginObject("edgesHz");
  for (const EdgeLoss& edge : r.edges) j.field(edge.name, edge.hertz);
  j.end();
  j.field("synthesised", d.synthesis.has_value());
  if (d.synthesis) {
    const SynthesisOrigin& s = *d.synthesis;
    j.field("approximation", std::string(approximationKeyword(s.approximation)));
    j.field("topology", d.coupled ? topologyKeyword(d.coupled->structure.topology)
                        : s.dual  ? "dual"
                                  : "sheets");
    j.field("notice", "A synthesised design, computed for these edges by filtercalc-design: not "
                      "the calculator's sheet.");
    j.field("order", d.order);
    j.field("orderForced", s.orderForced);
    if (s.lowestOrder) j.field("lowestOrder", *s.lowestOrder);
    if (s.lowestRealisableOrder) j.field("lowestRealisableOrder", *s.lowestRealisableOrder);
    j.field("k", s.k);
    j.field("kRequired", d.kRequired);
    j.field("attenuationDb", s.attenuationDb);
    j.field("functionRippleDb", s.functionRippleDb);
    j.field("functionAttenuationDb", s.functionAttenuationDb);
    j.field("mismatchDb", d.requirement.flatLossDb);
  }
  if (d.table) {
    const TableOrigin& table = *d.table;
    j.field("meetEdges", table.meetEdges);
    j.field("differsFromSheet", table.meetEdges);
    if (table.meetEdges) j.field("notice", meetEdgesNotice(r.kind()));
    j.field("table", table.path);
    j.field("kTolerance", table.kTolerance);
    j.field("kRequired", d.kRequired);
    j.field("order", d.order);
    j.field("tableK", table.tableK);
    j.field("tableAttenuationDb", table.tableAttenuationDb);
    j.field("reachesRequiredK", table.reachesRequiredK);
  }
  j.field("symmetricEdges", d.symmetricEdges);
  if (d.centreHertz) j.field("centreHz", *d.centreHertz);
  if (d.bandwidthHertz) j.field("bandwidthHz", *d.bandwidthHertz);
  if (r.passWidthHertz) j.field("passBandwidthHz", *r.passWidthHertz);
  if (r.stopWidthHertz) j.field("stopBandwidthHz", *r.stopWidthHertz);
  if (r.standard) j.field("series", seriesText(r.standard->series));
  const PartQuality& quality = r.circuit().quality;
  if (!quality.lossless()) {
    if (quality.inductorQ) j.field("qInductor", *quality.inductorQ);
    if (quality.capacitorQ) j.field("qCapacitor", *quality.capacitorQ);
    j.field("qAtHz", quality.atHertz);
  }
  if (d.predistortion) writePredistortion(j, r);
  if (r.partsList) {
    j.beginObject("partsList");
    j.field("name", r.partsList->name);
    j.field("sha256", r.partsList->sha256);
    j.field("rows", static_cast<int>(r.partsList->rows.size()));
    j.field("combine", r.combine);
    j.end();
  }
  if (d.stray) j.field("strayCapacitanceF", d.stray->farads);
}

void writeFormFigures(JsonWriter& j, const char* name, const CoupledFormFigures& f,
                      const DesignReport& r) {
  j.beginObject(name);
  j.field("passLossDb", f.pass.lossDb);
  j.field("passLossHz", f.pass.hertz);
  j.field("stopLossDb", f.stop.lossDb);
  j.field("stopLossHz", f.stop.hertz);
  j.beginObject("edgeLossDb");
  const std::vector<EnteredEdge> edges = enteredEdgesOf(r.design.requirement.edges);
  for (size_t i = 0; i < edges.size() && i < f.edgeLossDb.size(); ++i) {
    j.field(edges[i].name, f.edgeLossDb[i]);
  }
  j.end();
  j.field("meets", f.meets);
  j.end();
}

std::string numbers(const std::vector<double>& values) {
  std::string text = "[";
  for (double v : values) text += (text.size() > 1 ? ", " : "") + number(v);
  return text + "]";
}

// A coupled form: how it was made (design/values/coupled_form.h).
void writeCoupled(JsonWriter& j, const DesignReport& r) {
  if (!r.design.coupled) return;
  const CoupledOrigin& c = *r.design.coupled;
  const CoupledStructure& st = c.structure;
  j.beginObject("coupled");
  j.field("topology", topologyKeyword(st.topology));
  j.field("inductanceH", c.inductanceHenries);
  j.field("inductanceGiven", c.inductanceGiven);
  j.field("inductanceReason", c.inductanceReason);
  j.key("inductanceRangeH");
  j.value(numbers({c.lowestInductanceHenries, c.highestInductanceHenries}));
  j.field("inputMatching", matchingName(st.input));
  j.field("inputMatchingReason", matchingReason(st.input));
  j.field("outputMatching", matchingName(st.output));
  j.field("outputMatchingReason", matchingReason(st.output));
  j.field("fractionalBandwidth", c.coupling.fractionalBandwidth);
  j.key("g"), j.value(numbers(c.coupling.g));
  j.field("gLoad", c.coupling.gLoad);
  j.key("couplingCoefficients"), j.value(numbers(c.coupling.k));
  j.field("inputQ", c.coupling.inputQ);
  j.field("outputQ", c.coupling.outputQ);
  j.field("correctionSteps", c.correctionSteps);
  j.field("continued", c.continued);
  writeFormFigures(j, "uncorrected", c.narrowBand, r);
  writeFormFigures(j, "corrected", c.corrected, r);
  if (c.ladderOrder) j.field("ladderOrder", *c.ladderOrder);
  if (c.lowestMeetingOrder) j.field("lowestMeetingOrder", *c.lowestMeetingOrder);
  if (c.orderBelowStop) {
    j.beginObject("orderBelow");
    j.field("stopLossDb", c.orderBelowStop->lossDb);
    j.field("stopLossHz", c.orderBelowStop->hertz);
    j.end();
  }
  j.field("smallestPracticalF", c.smallestPracticalFarads);
  j.beginArray("smallCapacitors");
  for (const SmallCapacitorFinding& small : c.smallCapacitors) {
    j.beginObject();
    j.field("name", small.label);
    j.field("farads", small.farads);
    if (small.liftingHenries) j.field("liftingInductanceH", *small.liftingHenries);
    j.end();
  }
  j.end();
  j.field("tuning", tuningRuleText(r));
  if (r.classicalCentreLoss) {
    j.field("resonatorQ", r.classicalCentreLoss->unloadedQ);
    j.field("classicalCentreLossDb", r.classicalCentreLoss->lossDb);
  }
  j.end();
}

// A leg as an array of the labels of its parts in series; a network in
// parallel within it (the dual band ladders) is an array of its own legs.
std::string legJson(const LadderCircuit& c, const Network& leg) {
  const auto item = [&c](const Network& n) -> std::string {
    if (n.form == Network::Form::kPart) return quoted(c.parts[static_cast<size_t>(n.part)].label);
    std::string legs = "[";
    for (const Network* inner : n.legs()) legs += (legs.size() > 1 ? ", " : "") + legJson(c, *inner);
    return legs + "]";
  };
  if (leg.form != Network::Form::kSeries) return "[" + item(leg) + "]";
  std::string text = "[";
  for (const Network& member : leg.members) text += (text.size() > 1 ? ", " : "") + item(member);
  return text + "]";
}

void writeBranches(JsonWriter& j, const LadderCircuit& c, const std::vector<BranchRow>& rows) {
  j.beginArray("branches");
  for (size_t b = 0; b < c.branches.size(); ++b) {
    const Branch& branch = c.branches[b];
    j.beginObject();
    j.field("placement", branch.placement == Placement::kSeries ? "series" : "shunt");
    j.field("from", branch.node);
    j.field("to", branch.toNode());
    j.field("formula", rows[b].formula);
    j.beginArray("legs");
    for (const Network* leg : branch.network.legs()) j.value(legJson(c, *leg));
    j.end();
    j.end();
  }
  j.end();
}

// A part of the listed parts' circuit, or a parasitic element.
void writeBuiltPart(JsonWriter& j, const BuiltPartRow& part) {
  j.beginObject();
  j.field("name", part.label);
  j.field("type", partTypeName(part.type));
  j.field("unit", part.unit);
  j.key("value"), j.value(exactValue(part.value));
  j.field("role", part.role);
  j.field("from", part.fromNode);
  j.field("to", part.toNode);
  if (!part.belongsTo.empty()) j.field("of", part.belongsTo);
  if (part.line) {
    j.field("combination", part.combination);
    j.field("line", *part.line);
    j.field("listedName", part.name);
    j.field("tolerancePercent", *part.tolerancePercent);
    j.field("q", *part.q);
    j.field("qAtHz", *part.qAtHertz);
    if (part.srfHertz) j.field("srfHz", *part.srfHertz);
  }
  j.end();
}

void writeCircuit(JsonWriter& j, const DesignReport& r) {
  const LadderCircuit& c = r.circuit();
  j.field("nodes", c.nodeCount);
  j.beginObject("terminations");
  j.beginObject("source");
  j.field("node", 1);
  j.field("ohms", c.sourceOhms);
  j.end();
  j.beginObject("load");
  j.field("node", c.nodeCount);
  j.field("ohms", c.loadOhms);
  j.end();
  j.end();

  j.beginArray("branches");
  for (const Branch& branch : c.branches) {
    const ComponentRow& first = r.components[static_cast<size_t>(branch.network.parts().front())];
    j.beginObject();
    j.field("placement", first.placement);
    j.field("from", branch.node);
    j.field("to", branch.toNode());
    j.field("formula", first.formula);
    j.beginArray("legs");
    for (const Network* leg : branch.network.legs()) j.value(legJson(c, *leg));
    j.end();
    j.end();
  }
  j.end();

  j.beginArray("components");
  for (size_t i = 0; i < r.components.size(); ++i) {
    const ComponentRow& part = r.components[i];
    if (part.parasitic) continue;
    j.beginObject();
    j.field("name", part.label);
    j.field("type", partTypeName(part.type));
    j.field("unit", part.unit);
    j.key("value"), j.value(exactValue(part.exact));
    if (part.printed) {
      j.field("printed", *part.printed);
      j.field("printedValue", *part.printedValue);
    }
    if (r.design.coupled && i < r.design.coupled->narrowBandValues.size()) {
      j.key("uncorrected"), j.value(exactValue(r.design.coupled->narrowBandValues[i]));
    }
    j.field("placement", part.placement);
    j.field("from", part.fromNode);
    j.field("to", part.toNode);
    if (part.standard) {
      j.key("standard"), j.value(exactValue(*part.standard));
      j.field("deviationPercent", *part.deviationPercent);
    }
    if (part.build) {
      const PartBuild& b = *part.build;
      j.beginObject("listed");
      j.key("value"), j.value(exactValue(b.value));
      j.field("deviationPercent", *part.listedDeviationPercent);
      j.field("combination", !b.second ? "alone" : b.parallel ? "parallel" : "series");
      j.beginArray("parts");
      for (const ListedChoice* choice : {&b.first, b.second ? &*b.second : nullptr}) {
        if (choice == nullptr) continue;
        const ListedRow& row = r.partsList->rows[static_cast<size_t>(choice->row)];
        j.beginObject();
        j.key("value"), j.value(exactValue(choice->value));
        j.field("line", row.line);
        j.field("name", row.name);
        j.end();
      }
      j.end();
      j.end();
    }
    j.end();
  }
  j.end();
  if (!r.listed && !r.builtParts.empty()) {
    j.beginArray("parasitics");
    for (const BuiltPartRow& part : r.builtParts) writeBuiltPart(j, part);
    j.end();
  }
  if (r.listed) {
    j.beginObject("listedCircuit");
    writeBranches(j, r.listed->circuit, r.builtBranches);
    j.beginArray("components");
    for (const BuiltPartRow& part : r.builtParts) writeBuiltPart(j, part);
    j.end();
    j.end();
  }

  j.beginArray("resonators");
  for (const ResonatorRow& pair : r.resonators) {
    j.beginObject();
    j.field("name", pair.name);
    j.field("inductor", pair.inductor);
    j.field("capacitor", pair.capacitor);
    j.field("connection", pair.connection);
    j.field("targetHz", pair.targetHertz);
    j.field("exactHz", pair.exactHertz);
    if (pair.printedHertz) j.field("printedHz", *pair.printedHertz);
    if (pair.standardHertz) j.field("standardHz", *pair.standardHertz);
    if (pair.listedHertz) j.field("listedHz", *pair.listedHertz);
    j.end();
  }
  j.end();
}

void writeLossCheck(JsonWriter& j, const char* name, const LossCheck& check,
                    const GroupDelaySpread* delay = nullptr,
                    const ReturnLoss* returnLoss = nullptr, bool aboveReference = false) {
  j.beginObject(name);
  j.field("passLossDb", check.bands.pass.lossDb);
  j.field("passLossHz", check.bands.pass.hertz);
  if (check.bands.passMinimum) {
    j.field("passMinLossDb", check.bands.passMinimum->lossDb);
    j.field("passMinLossHz", check.bands.passMinimum->hertz);
    j.field("passFlatnessDb", *check.passFlatnessDb());
  }
  j.field("passMet", check.passMet);
  if (check.maxLossMet) j.field("maxLossMet", *check.maxLossMet);
  if (check.referenceLossDb) j.field("referenceLossDb", *check.referenceLossDb);
  j.field("stopLossDb", check.bands.stop.lossDb);
  j.field("stopLossHz", check.bands.stop.hertz);
  if (aboveReference) {
    j.field("stopAboveReferenceDb", check.bands.stop.lossDb - *check.referenceLossDb);
  }
  j.field("stopMet", check.stopMet);
  if (returnLoss != nullptr) {
    j.field("returnLossDb", returnLoss->db);
    j.field("returnLossHz", returnLoss->hertz);
    j.field("vswr", returnLoss->vswr);
  }
  if (delay != nullptr) {
    j.beginObject("groupDelaySeconds");
    j.field("min", delay->minSeconds);
    j.field("minHz", delay->minHertz);
    j.field("max", delay->maxSeconds);
    j.field("maxHz", delay->maxHertz);
    j.end();
  }
  if (!check.bands.narrow.empty()) {
    j.beginArray("narrowFeatures");
    for (const NarrowFeature& n : check.bands.narrow) {
      j.beginObject();
      j.field("band", n.passBand ? "pass" : "stop");
      j.field("hz", n.hertz);
      j.field("lossDb", n.lossDb);
      j.field("judgedDb", n.judgedDb);
      j.end();
    }
    j.end();
  }
  j.end();
}

void writeCheck(JsonWriter& j, const DesignReport& r) {
  j.beginObject("check");
  const Requirement& q = r.design.requirement;
  j.field("rippleDb", q.rippleDb);
  j.key("guaranteeDb"), j.value(wholeOrFull(q.guaranteeDb));
  if (q.judgeFlatness) {
    j.field("judgedBy", "flatness");
    j.field("referenceHz", q.referenceHertz);
    if (q.maxLossDb) j.field("maxLossDb", *q.maxLossDb);
  }
  if (q.stopAboveReference) j.field("stopJudgedBy", "aboveReference");
  j.field("marginDb", kCheckMarginDb);
  const bool above = q.stopAboveReference;
  j.beginArray("passBandsHz");
  for (const FrequencyBand& band : r.passBands) {
    j.value("[" + number(band.fromHertz) + ", " + number(band.toHertz) + "]");
  }
  j.end();
  writeLossCheck(j, "exact", r.exact, &r.exactDelay, &r.exactReturn, above);
  if (r.printed) writeLossCheck(j, "printed", *r.printed, &*r.printedDelay, &*r.printedReturn, above);
  if (r.standard) {
    writeLossCheck(j, "standard", r.standard->check, &*r.standardDelay, &*r.standardReturn,
                   above);
  }
  if (r.listedCheck) {
    writeLossCheck(j, "listed", *r.listedCheck, &*r.listedDelay, &*r.listedReturn, above);
  }
  j.beginArray("edges");
  for (const EdgeLoss& edge : r.edges) {
    j.beginObject();
    j.field("name", edge.name);
    j.field("band", edge.pass ? "pass" : "stop");
    j.field("hz", edge.hertz);
    j.field("exactLossDb", edge.exactDb);
    if (edge.printedDb) j.field("printedLossDb", *edge.printedDb);
    if (edge.standardDb) j.field("standardLossDb", *edge.standardDb);
    if (edge.listedDb) j.field("listedLossDb", *edge.listedDb);
    j.end();
  }
  j.end();
  j.end();
  j.beginArray("findings");
  for (const std::string& finding : r.findings) j.value(quoted(finding));
  j.end();
  if (!r.outOfRange.empty()) {
    j.beginArray("partsOutOfRange");
    for (const OutOfRangePart& p : r.outOfRange) {
      const Part& part = r.circuit().parts[static_cast<size_t>(p.part)];
      j.beginObject();
      j.field("name", part.label);
      j.field("unit", unitOf(part.type));
      j.key("value"), j.value(exactValue(p.value));
      j.field("bound", p.below ? "below" : "above");
      j.field("limit", p.limit);
      j.end();
    }
    j.end();
  }
  if (r.design.table) j.field("suggestMeetEdges", r.suggestMeetEdges);
}

void writeTuning(JsonWriter& j, const DesignReport& r) {
  if (!r.standard) return;
  const StandardCircuit& s = *r.standard;
  j.beginObject("tuning");
  j.field("series", seriesText(s.series));
  j.field("needed", !s.check.met());
  j.field("judged", s.judged);
  j.field("together", s.together);
  j.beginArray("culprits");
  for (const CulpritRow& culprit : r.culprits) {
    j.beginObject();
    j.field("name", culprit.name);
    if (culprit.pair) {
      j.field("targetHz", culprit.targetHertz);
      j.field("standardHz", culprit.standardHertz);
      j.field("offTargetPercent", culprit.offTargetPercent);
    }
    writeLossCheck(j, "alone", culprit.alone, nullptr, nullptr,
                   r.design.requirement.stopAboveReference);
    j.end();
  }
  j.end();
  // Only resonant pairs can be tuned.
  if (!r.circuit().resonators.empty()) {
    writeLossCheck(j, "tuned", s.tuned, nullptr, nullptr, r.design.requirement.stopAboveReference);
  }
  j.end();
}

void writeLossSpread(JsonWriter& j, const char* name, const LossSpread& spread) {
  j.beginObject(name);
  j.field("median", spread.median());
  j.field("worst", spread.worst);
  j.field("p05", spread.p05);
  j.field("p50", spread.p50);
  j.field("p95", spread.p95);
  j.end();
}

// The figures of one way of building: the members of "yield" and of
// "yield.tuned".
void writeYieldFigures(JsonWriter& j, const YieldEstimate& y, const YieldFigures& f) {
  j.field("metTrials", f.metTrials);
  j.field("passMetTrials", f.passMetTrials);
  j.field("stopMetTrials", f.stopMetTrials);
  j.field("yieldPercent", y.yieldPercent(f));
  j.key("interval95Percent");
  j.value("[" + number(100.0 * f.interval95.low) + ", " + number(100.0 * f.interval95.high) + "]");
  writeLossSpread(j, "passLossDb", f.passLoss);
  if (f.passFlatness) writeLossSpread(j, "passFlatnessDb", *f.passFlatness);
  writeLossSpread(j, "stopLossDb", f.stopLoss);
}

void writeEdges(JsonWriter& j, const char* name, const BandEdges& e) {
  j.beginObject(name);
  for (const EnteredEdge& edge : enteredEdgesOf(e)) j.field(edge.name, edge.hertz);
  j.end();
}

void writeYieldSearch(JsonWriter& j, const DesignReport& r) {
  if (!r.design.yieldSearch || !r.design.synthesis) return;
  const YieldSearch& search = *r.design.yieldSearch;
  const SynthesisOrigin& s = *r.design.synthesis;
  j.beginObject("yieldSearch");
  j.field("targetPercent", search.targetPercent);
  j.field("enteredK", search.enteredK);
  j.field("chosenOrder", r.design.order);
  j.field("designRippleDb", s.designRippleDb);
  j.field("designAttenuationDb", s.attenuationDb);
  j.field("designK", s.k);
  writeEdges(j, "designEdgesHz", s.designEdges);
  if (r.yieldLimitedBy) j.field("limitedBy", *r.yieldLimitedBy);
  j.beginObject("trialsPerCandidate");
  j.field("grid", search.gridTrials);
  j.field("refinement", search.refinementTrials);
  j.end();
  j.beginArray("orders");
  for (const YieldSearchRow& row : search.rows) {
    j.beginObject();
    j.field("order", row.order);
    j.field("candidates", row.candidates);
    j.field("found", row.found);
    if (row.found) {
      j.field("designRippleDb", row.rippleDb);
      j.field("designK", row.k);
      j.field("designAttenuationDb", row.attenuationDb);
      j.field("yieldPercent", row.yieldPercent);
      j.field("trials", row.trials);
      j.field("passMetTrials", row.passMetTrials);
      j.field("stopMetTrials", row.stopMetTrials);
    }
    j.end();
  }
  j.end();
  j.end();
}

void writeYield(JsonWriter& j, const DesignReport& r) {
  if (!r.yield) return;
  const YieldEstimate& y = *r.yield;
  j.beginObject("yield");
  if (y.ownTolerances) {
    j.field("tolerances", "listed");
  } else {
    j.field("tolerancePercent", y.tolerancePercent);
  }
  j.field("around", r.listed ? "listed" : r.standard ? "standard" : "exact");
  j.field("distribution", distributionName(y.distribution));
  j.field("trials", y.trials);
  // A seed beyond 2^53 would not survive a reader's double: a string.
  j.field("seed", std::to_string(y.seed));
  j.field("seedGiven", r.seedGiven);
  writeYieldFigures(j, y, y.drawn);
  if (y.tuned) {
    j.beginObject("tuned");
    writeYieldFigures(j, y, *y.tuned);
    j.end();
  }
  j.end();
}

}  // namespace

std::string formatJson(const DesignReport& report) {
  JsonWriter j;
  j.field("program", programAndVersion());
  writeDesign(j, report);
  writeCoupled(j, report);
  writeCircuit(j, report);
  writeCheck(j, report);
  writeTuning(j, report);
  writeYield(j, report);
  writeYieldSearch(j, report);
  return j.finish();
}

}  // namespace filtercalc
