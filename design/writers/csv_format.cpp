// CSV: one table with a header line and the columns
//
//   record,name,value,unit,printed,printed_value,placement,from_node,to_node,note,
//   standard_value,deviation_percent
//
// Every row is one record kind: design (a quantity of the design), termination,
// component, resonator, check, edge, finding, and with --series tuning and
// tuning_loss, with --tolerance yield (and with --tuned yield_tuned, the
// same figures for the tuned builds), with --parts listed_part and with
// --parts or --stray-capacitance parasitic. With --parts the listed parts'
// circuit takes the standard_value column. "value" is at full precision (%.9g),
// "printed_value" the same quantity with the values as the sheet prints
// them, "standard_value" with the standard values of --series (empty
// without); the README lists what each record kind puts in each column.
// Fields holding a comma, a quote or a line end are quoted.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "design/making/coupled_layout.h"
#include "design/writers/output_formats.h"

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

// A row that gives one quantity of `record`: a name, a value, its unit and a note.
void addQuantity(std::string& out, const std::string& record, const std::string& name,
                 const std::string& value, const std::string& unit = "",
                 const std::string& note = "") {
  out += rowText({record, name, value, unit, "", "", "", "", "", note});
}

void designRows(std::string& out, const DesignReport& r) {
  const FilterDesign& d = r.design;
  const auto add = [&out](const std::string& name, const std::string& value,
                          const std::string& unit = "", const std::string& note = "") {
    addQuantity(out, "design", name, value, unit, note);
  };
  add("program", programAndVersion());
  add("kind", kindName(r.kind()));
  add("impedance", wholeOrFull(d.impedanceOhms), "ohm");
  add("ripple", fullPrecision(d.requirement.rippleDb), "dB");
  add("guarantee", wholeOrFull(d.requirement.guaranteeDb), "dB");
  for (const EdgeLoss& edge : r.edges) add(edge.name, fullPrecision(edge.hertz), "Hz");
  if (d.synthesis) {
    const SynthesisOrigin& s = *d.synthesis;
    add("synthesised", "true", "",
        "A synthesised design, computed for these edges by filtercalc-design: not the "
        "calculator's sheet.");
    add("approximation", std::string(approximationKeyword(s.approximation)));
    add("topology", d.coupled ? topologyKeyword(d.coupled->structure.topology)
                    : s.dual  ? "dual"
                              : "sheets");
    add("order", std::to_string(d.order));
    add("order_forced", boolean(s.orderForced));
    if (s.lowestOrder) add("lowest_order", std::to_string(*s.lowestOrder));
    if (s.lowestRealisableOrder) {
      add("lowest_realisable_order", std::to_string(*s.lowestRealisableOrder));
    }
    add("k", fullPrecision(s.k));
    add("attenuation", fullPrecision(s.attenuationDb), "dB");
    add("mismatch", fullPrecision(d.requirement.flatLossDb), "dB", "the flat loss of the terminations, under the ripple and the guarantee");
  }
  if (d.table) {
    const TableOrigin& table = *d.table;
    add("meet_edges", boolean(table.meetEdges), "",
        table.meetEdges ? meetEdgesNotice(r.kind()) : "");
    add("table", table.path);
    add("k_tolerance", fullPrecision(table.kTolerance));
    add("k_required", fullPrecision(d.kRequired));
    add("order", std::to_string(d.order));
    add("table_k", fullPrecision(table.tableK));
    add("table_attenuation", fullPrecision(table.tableAttenuationDb), "dB");
    add("reaches_required_k", boolean(table.reachesRequiredK));
  }
  add("symmetric_edges", boolean(d.symmetricEdges));
  if (d.centreHertz) add("centre", fullPrecision(*d.centreHertz), "Hz");
  if (d.bandwidthHertz) {
    add("bandwidth", fullPrecision(*d.bandwidthHertz), "Hz",
        "the normalisation bandwidth of the band transformation");
  }
  if (r.passWidthHertz) add("pass_bandwidth", fullPrecision(*r.passWidthHertz), "Hz");
  if (r.stopWidthHertz) add("stop_bandwidth", fullPrecision(*r.stopWidthHertz), "Hz");
  if (r.standard) add("series", seriesText(r.standard->series));
  const PartQuality& quality = r.circuit().quality;
  if (quality.inductorQ) add("q_inductor", fullPrecision(*quality.inductorQ));
  if (quality.capacitorQ) add("q_capacitor", fullPrecision(*quality.capacitorQ));
  if (!quality.lossless()) add("q_at", fullPrecision(quality.atHertz), "Hz");
  if (d.predistortion) {
    const PredistortionOrigin& p = *d.predistortion;
    add("predistorted", "true", "",
        "predistorted for the parts' Q: the approximation's shape on top of a flat loss");
    add("predistortion_form", p.inverseShift ? "inverse-shift" : "shift");
    add("dissipation", fullPrecision(p.dissipation));
    add("dissipation_floor", fullPrecision(p.floor));
    if (p.floorInductorQ) add("floor_q_inductor", fullPrecision(*p.floorInductorQ));
    if (p.floorCapacitorQ) add("floor_q_capacitor", fullPrecision(*p.floorCapacitorQ));
    add("lowest_predistorted_order", boolean(p.lowestPredistorted));
    if (p.corrected) add("corrected_for", p.correctedFor);
    add("ladder_load", fullPrecision(p.ladderLoadOhms), "ohm");
    if (p.resistorOhms) {
      add("matching_resistor", fullPrecision(*p.resistorOhms), "ohm",
          p.resistorLabel + (p.resistorInSeries ? " in series with the load" : " across the load"));
      add("matching_resistor_loss", fullPrecision(p.resistorLossDb), "dB");
    }
    add("reference", fullPrecision(d.requirement.referenceHertz), "Hz",
        "the stop band is judged above the loss here");
    add("reference_loss", fullPrecision(p.referenceLossDb), "dB");
    add("flatness", fullPrecision(p.flatnessDb), "dB");
    add("stop_above_reference", fullPrecision(p.stopAboveReferenceDb), "dB");
    add("extra_loss", fullPrecision(p.extraLossDb), "dB",
        "the loss at the reference point over the plain design's of the same order and parts");
    add("plain_reference_loss", fullPrecision(p.plainReferenceLossDb), "dB");
    add("plain_flatness", fullPrecision(p.plainFlatnessDb), "dB");
    add("plain_stop_above_reference", fullPrecision(p.plainStopAboveReferenceDb), "dB");
    if (p.plainLoadOhms) add("plain_load", fullPrecision(*p.plainLoadOhms), "ohm");
  }
  if (r.partsList) {
    add("parts_list", r.partsList->name, "", "the parts list the listed parts come from");
    add("parts_list_sha256", r.partsList->sha256);
    add("combine", boolean(r.combine));
  }
  if (d.stray) add("stray_capacitance", fullPrecision(d.stray->farads), "F");
}

// The parts of the circuit built of listed parts (listed_part), and the
// parasitic elements (parasitic).
void builtRows(std::string& out, const DesignReport& r) {
  for (const BuiltPartRow& part : r.builtParts) {
    if (part.line) {
      out += rowText({"listed_part", part.label, exactValue(part.value), part.unit, part.name,
                      std::to_string(*part.line), part.combination, std::to_string(part.fromNode),
                      std::to_string(part.toNode), part.belongsTo,
                      fullPrecision(*part.tolerancePercent), ""});
    } else {
      out += rowText({"parasitic", part.label, exactValue(part.value), part.unit, "", "", part.role,
                      std::to_string(part.fromNode), std::to_string(part.toNode), part.belongsTo});
    }
  }
}

// A coupled form: `coupled` rows of how it was made, `uncorrected` rows of
// its parts' narrow-band values.
void coupledRows(std::string& out, const DesignReport& r) {
  if (!r.design.coupled) return;
  const CoupledOrigin& c = *r.design.coupled;
  const CoupledStructure& st = c.structure;
  const auto add = [&out](const std::string& name, const std::string& value,
                          const std::string& unit = "", const std::string& note = "") {
    addQuantity(out, "coupled", name, value, unit, note);
  };
  add("inductance", exactValue(c.inductanceHenries), "H", c.inductanceReason);
  add("inductance_given", boolean(c.inductanceGiven));
  add("inductance_lowest", fullPrecision(c.lowestInductanceHenries), "H");
  add("inductance_highest", fullPrecision(c.highestInductanceHenries), "H");
  add("input_matching", matchingName(st.input), "", matchingReason(st.input));
  add("output_matching", matchingName(st.output), "", matchingReason(st.output));
  add("fractional_bandwidth", fullPrecision(c.coupling.fractionalBandwidth));
  add("input_q", fullPrecision(c.coupling.inputQ));
  add("output_q", fullPrecision(c.coupling.outputQ));
  for (size_t i = 0; i < c.coupling.k.size(); ++i) {
    const std::string label =
        couplingLabel(static_cast<int>(i) + 1, static_cast<int>(i) + 2).substr(1);
    add("k" + label, fullPrecision(c.coupling.k[i]));
  }
  add("correction_steps", std::to_string(c.correctionSteps));
  add("continued", boolean(c.continued));
  for (const auto& [name, f] :
       {std::pair{"uncorrected", &c.narrowBand}, std::pair{"corrected", &c.corrected}}) {
    const std::string prefix = name;
    add(prefix + "_pass_loss", fullPrecision(f->pass.lossDb), "dB");
    add(prefix + "_stop_loss", fullPrecision(f->stop.lossDb), "dB");
    const std::vector<EnteredEdge> edges = enteredEdgesOf(r.design.requirement.edges);
    for (size_t i = 0; i < edges.size() && i < f->edgeLossDb.size(); ++i) {
      add(prefix + "_" + edges[i].name, fullPrecision(f->edgeLossDb[i]), "dB");
    }
  }
  if (c.ladderOrder) add("ladder_order", std::to_string(*c.ladderOrder));
  if (c.lowestMeetingOrder) add("lowest_meeting_order", std::to_string(*c.lowestMeetingOrder));
  if (r.classicalCentreLoss) {
    add("resonator_q", fullPrecision(r.classicalCentreLoss->unloadedQ));
    add("classical_centre_loss", fullPrecision(r.classicalCentreLoss->lossDb), "dB");
  }
  const LadderCircuit& circuit = r.circuit();
  for (size_t i = 0; i < circuit.parts.size(); ++i) {
    const Part& part = circuit.parts[i];
    addQuantity(out, "uncorrected", part.label, exactValue(c.narrowBandValues[i]),
                unitOf(part.type));
  }
}

void circuitRows(std::string& out, const DesignReport& r) {
  const LadderCircuit& c = r.circuit();
  out += rowText({"termination", "source", fullPrecision(c.sourceOhms), "ohm", "", "", "", "1",
                  "0", ""});
  out += rowText({"termination", "load", fullPrecision(c.loadOhms), "ohm", "", "", "",
                  std::to_string(c.nodeCount), "0", ""});
  for (const ComponentRow& part : r.components) {
    if (part.parasitic) continue;
    Row row{"component",
            part.label,
            exactValue(part.exact),
            part.unit,
            part.printed.value_or(""),
            part.printedValue ? fullPrecision(*part.printedValue) : "",
            part.placement,
            std::to_string(part.fromNode),
            std::to_string(part.toNode),
            part.formula};
    if (part.standard) {
      row.standardValue = exactValue(*part.standard);
      row.deviationPercent = fullPrecision(*part.deviationPercent);
    }
    if (part.listed) {
      row.standardValue = exactValue(*part.listed);
      row.deviationPercent = fullPrecision(*part.listedDeviationPercent);
    }
    out += rowText(row);
  }
  builtRows(out, r);
  for (const ResonatorRow& pair : r.resonators) {
    Row row{"resonator",
            pair.name,
            fullPrecision(pair.targetHertz),
            "Hz",
            "",
            pair.printedHertz ? fullPrecision(*pair.printedHertz) : "",
            pair.connection,
            "",
            "",
            fullPrecision(pair.exactHertz)};
    if (pair.standardHertz) row.standardValue = fullPrecision(*pair.standardHertz);
    if (pair.listedHertz) row.standardValue = fullPrecision(*pair.listedHertz);
    out += rowText(row);
  }
}

void checkRows(std::string& out, const DesignReport& r) {
  // The listed parts' circuit takes the standard column (the two exclude
  // each other).
  const LossCheck* standard =
      r.standard ? &r.standard->check : r.listedCheck ? &*r.listedCheck : nullptr;
  const GroupDelaySpread* standardDelay =
      r.standardDelay ? &*r.standardDelay : r.listedDelay ? &*r.listedDelay : nullptr;
  const auto add = [&](const std::string& name, const char* unit,
                       const std::function<std::string(const LossCheck&)>& of) {
    out += rowText({"check", name, of(r.exact), unit, "", r.printed ? of(*r.printed) : "", "",
                    "", "", "", standard ? of(*standard) : ""});
  };
  add("pass_loss", "dB", [](const LossCheck& c) { return fullPrecision(c.bands.pass.lossDb); });
  add("pass_loss_at", "Hz", [](const LossCheck& c) { return fullPrecision(c.bands.pass.hertz); });
  if (r.design.requirement.judgeFlatness) {
    add("pass_min_loss", "dB",
        [](const LossCheck& c) { return fullPrecision(c.bands.passMinimum->lossDb); });
    add("pass_min_loss_at", "Hz",
        [](const LossCheck& c) { return fullPrecision(c.bands.passMinimum->hertz); });
    add("pass_flatness", "dB", [](const LossCheck& c) { return fullPrecision(*c.passFlatnessDb()); });
    add("reference_loss", "dB",
        [](const LossCheck& c) { return fullPrecision(*c.referenceLossDb); });
  }
  add("pass_met", "", [](const LossCheck& c) { return boolean(c.passMet); });
  if (r.design.requirement.maxLossDb) {
    add("max_loss_met", "", [](const LossCheck& c) { return boolean(*c.maxLossMet); });
  }
  add("stop_loss", "dB", [](const LossCheck& c) { return fullPrecision(c.bands.stop.lossDb); });
  add("stop_loss_at", "Hz", [](const LossCheck& c) { return fullPrecision(c.bands.stop.hertz); });
  if (r.design.requirement.stopAboveReference) {
    add("stop_above_reference", "dB", [](const LossCheck& c) {
      return fullPrecision(c.bands.stop.lossDb - *c.referenceLossDb);
    });
  }
  add("stop_met", "", [](const LossCheck& c) { return boolean(c.stopMet); });
  out += rowText({"check", "margin", fullPrecision(kCheckMarginDb), "dB", "", "", "", "", "", ""});
  // The pass bands every pass-band figure is taken over: `value` from,
  // `note` to, in Hz.
  for (const FrequencyBand& band : r.passBands) {
    out += rowText({"check", "pass_band", fullPrecision(band.fromHertz), "Hz", "", "", "", "", "",
                    fullPrecision(band.toHertz)});
  }
  const auto delay = [&](const std::string& name, const char* unit, double GroupDelaySpread::*field) {
    out += rowText({"check", name, fullPrecision(r.exactDelay.*field), unit, "",
                    r.printedDelay ? fullPrecision((*r.printedDelay).*field) : "", "", "", "", "",
                    standardDelay ? fullPrecision(standardDelay->*field) : ""});
  };
  const auto match = [&](const std::string& name, const char* unit, double ReturnLoss::*field) {
    out += rowText({"check", name, fullPrecision(r.exactReturn.*field), unit, "",
                    r.printedReturn ? fullPrecision((*r.printedReturn).*field) : "", "", "", "", "",
                    r.standardReturn ? fullPrecision((*r.standardReturn).*field) : ""});
  };
  match("return_loss", "dB", &ReturnLoss::db);
  match("return_loss_at", "Hz", &ReturnLoss::hertz);
  match("vswr", "", &ReturnLoss::vswr);
  delay("group_delay_min", "s", &GroupDelaySpread::minSeconds);
  delay("group_delay_min_at", "Hz", &GroupDelaySpread::minHertz);
  delay("group_delay_max", "s", &GroupDelaySpread::maxSeconds);
  delay("group_delay_max_at", "Hz", &GroupDelaySpread::maxHertz);
  const std::pair<const char*, const LossCheck*> columns[] = {
      {"exact", &r.exact},
      {"printed", r.printed ? &*r.printed : nullptr},
      {r.listed ? "listed" : "standard", standard}};
  for (const auto& [name, check] : columns) {
    if (check == nullptr) continue;
    for (const NarrowFeature& n : check->bands.narrow) {
      out += rowText({"narrow", name, fullPrecision(n.lossDb), "dB", "", "",
                      n.passBand ? "pass" : "stop", "", "", fullPrecision(n.hertz),
                      fullPrecision(n.judgedDb)});
    }
  }
  for (const EdgeLoss& edge : r.edges) {
    out += rowText({"edge", edge.name, fullPrecision(edge.exactDb), "dB", "",
                    edge.printedDb ? fullPrecision(*edge.printedDb) : "",
                    edge.pass ? "pass" : "stop", "", "",
                    fullPrecision(edge.hertz),
                    edge.standardDb ? fullPrecision(*edge.standardDb)
                    : edge.listedDb ? fullPrecision(*edge.listedDb)
                                    : ""});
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
  const char* why = r.standard->together ? "together" : "alone";
  for (const CulpritRow& culprit : r.culprits) {
    if (culprit.pair) {
      out += rowText({"tuning", culprit.name, fullPrecision(culprit.targetHertz), "Hz", "", "",
                      culprit.connection, "", "", why, fullPrecision(culprit.standardHertz),
                      fullPrecision(culprit.offTargetPercent)});
    } else {
      out += rowText({"tuning", culprit.name, "", "", "", "", "part", "", "", why});
    }
    lossRows(out, "tuning_loss", culprit.name, culprit.alone);
  }
  // Only resonant pairs can be tuned.
  if (!r.circuit().resonators.empty()) lossRows(out, "tuning_loss", "tuned", r.standard->tuned);
}

// The figures of one way of building, as rows of `record`.
void yieldFigureRows(std::string& out, const std::string& record, const YieldEstimate& y,
                     const YieldFigures& f) {
  const auto add = [&](const std::string& name, const std::string& value,
                       const std::string& unit = "") { addQuantity(out, record, name, value, unit); };
  add("met_trials", std::to_string(f.metTrials));
  add("pass_met_trials", std::to_string(f.passMetTrials));
  add("stop_met_trials", std::to_string(f.stopMetTrials));
  add("yield", fullPrecision(y.yieldPercent(f)), "%");
  add("yield_low95", fullPrecision(100.0 * f.interval95.low), "%");
  add("yield_high95", fullPrecision(100.0 * f.interval95.high), "%");
  std::vector<std::pair<const char*, const LossSpread*>> spreads = {{"pass_loss", &f.passLoss}};
  if (f.passFlatness) spreads.push_back({"pass_flatness", &*f.passFlatness});
  spreads.push_back({"stop_loss", &f.stopLoss});
  for (const auto& [figure, spread] : spreads) {
    const std::string prefix = std::string(figure) + "_";
    add(prefix + "median", fullPrecision(spread->median()), "dB");
    add(prefix + "worst", fullPrecision(spread->worst), "dB");
    add(prefix + "p05", fullPrecision(spread->p05), "dB");
    add(prefix + "p50", fullPrecision(spread->p50), "dB");
    add(prefix + "p95", fullPrecision(spread->p95), "dB");
  }
}

void yieldRows(std::string& out, const DesignReport& r) {
  if (!r.yield) return;
  const YieldEstimate& y = *r.yield;
  const auto add = [&out](const std::string& name, const std::string& value,
                          const std::string& unit = "") { addQuantity(out, "yield", name, value, unit); };
  if (y.ownTolerances) {
    addQuantity(out, "yield", "tolerance", "", "%", "each listed part's own");
  } else {
    add("tolerance", fullPrecision(y.tolerancePercent), "%");
  }
  add("around", r.listed ? "listed" : r.standard ? "standard" : "exact");
  add("distribution", distributionName(y.distribution));
  add("trials", std::to_string(y.trials));
  add("seed", std::to_string(y.seed));
  add("seed_given", boolean(r.seedGiven));
  yieldFigureRows(out, "yield", y, y.drawn);
  if (y.tuned) yieldFigureRows(out, "yield_tuned", y, *y.tuned);
}

// --yield: the chosen design's margins and the search's table. `yield_search`
// rows name a quantity (target, entered_k, design_ripple, design_k,
// design_attenuation, limited_by, the design edges by their names) or, as
// `order` rows, one order of the search: value its yield in percent, note
// the margins.
void yieldSearchRows(std::string& out, const DesignReport& r) {
  if (!r.design.yieldSearch || !r.design.synthesis) return;
  const YieldSearch& search = *r.design.yieldSearch;
  const SynthesisOrigin& s = *r.design.synthesis;
  const auto add = [&out](const std::string& name, const std::string& value,
                          const std::string& unit = "", const std::string& note = "") {
    addQuantity(out, "yield_search", name, value, unit, note);
  };
  add("target", fullPrecision(search.targetPercent), "%");
  add("entered_k", fullPrecision(search.enteredK));
  add("design_ripple", fullPrecision(s.designRippleDb), "dB");
  add("design_k", fullPrecision(s.k));
  add("design_attenuation", fullPrecision(s.attenuationDb), "dB");
  for (const EnteredEdge& edge : enteredEdgesOf(s.designEdges)) {
    add(std::string("design_") + edge.name, fullPrecision(edge.hertz), "Hz");
  }
  if (r.yieldLimitedBy) add("limited_by", *r.yieldLimitedBy);
  for (const YieldSearchRow& row : search.rows) {
    char note[160];
    std::snprintf(note, sizeof note, "ripple %.9g dB, k %.9g, attenuation %.9g dB, %d trials",
                  row.rippleDb, row.k, row.attenuationDb, row.trials);
    out += rowText({"yield_search", "order " + std::to_string(row.order),
                    row.found ? fullPrecision(row.yieldPercent) : "", "%", "", "", "", "", "",
                    row.found ? note : "no design could be built"});
  }
}

}  // namespace

std::string formatCsv(const DesignReport& report) {
  std::string out =
      "record,name,value,unit,printed,printed_value,placement,from_node,to_node,note,"
      "standard_value,deviation_percent\n";
  designRows(out, report);
  coupledRows(out, report);
  circuitRows(out, report);
  checkRows(out, report);
  tuningRows(out, report);
  yieldRows(out, report);
  yieldSearchRows(out, report);
  return out;
}

}  // namespace filtercalc
