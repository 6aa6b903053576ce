#include "design/report/design_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "circuit/part_parasitics.h"
#include "design/making/dissipation_estimate.h"
#include "design/parts/resonator_tuning.h"
#include "design/yield/yield_settings.h"
#include "sheets/engineering.h"
#include "design/values/quantity_text.h"
#include "platform/formatted_text.h"

namespace filtercalc {
namespace {

constexpr int kDefaultPoints = 401;
constexpr double kMegahertz = 1e6;

// The default span: from the pass band to well into the stop band (LPF,
// HPF), or the band kinds' outer edges widened by their outer width.
Sweep defaultSweep(const BandEdges& e) {
  switch (e.kind) {
    case FilterType::kHighPass:
      return {e.bottom / 2.0, 2.0 * e.cutout, kDefaultPoints};
    case FilterType::kBandPass:
    case FilterType::kBandReject: {
      const double lower = std::min(e.bottomMinusL, e.cutoutMinusU);
      const double upper = std::max(e.bottomPlusL, e.cutoutPlusU);
      const double width = upper - lower;
      return {std::max(lower - width, lower / 2.0), upper + width, kDefaultPoints};
    }
    case FilterType::kLowPass:
      break;
  }
  return {e.cutout / 100.0, 2.0 * e.bottom, kDefaultPoints};
}

std::vector<EdgeLoss> edgeLosses(const DesignReport& r) {
  std::vector<EdgeLoss> edges;
  for (const EnteredEdge& edge : r.design.edges) {
    EdgeLoss loss{edge.name, edge.pass, edge.hertz,
                  insertionLossDb(r.circuit(), r.exactValues, edge.hertz), std::nullopt,
                  std::nullopt};
    if (r.printedValues) loss.printedDb = insertionLossDb(r.circuit(), *r.printedValues, edge.hertz);
    if (r.standard) loss.standardDb = insertionLossDb(r.circuit(), r.standard->values, edge.hertz);
    if (r.listed) loss.listedDb = insertionLossDb(r.listed->circuit, r.listed->values, edge.hertz);
    edges.push_back(loss);
  }
  return edges;
}

// "node 3", "nodes 1 and 6", "nodes 1, 2 and 6".
std::string nodesText(const std::vector<int>& nodes) {
  std::string text = nodes.size() == 1 ? "node " : "nodes ";
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0) text += i + 1 == nodes.size() ? " and " : ", ";
    text += std::to_string(nodes[i]);
  }
  return text;
}

// What the board's strays did to the design, and what the listed parts did.
void explainBuild(DesignReport& r) {
  const FilterDesign& d = r.design;
  if (d.stray) {
    const StrayCapacitance& s = *d.stray;
    const std::string pf = formatted("%g pF", s.farads * 1e12);
    if (!s.negativeNodes.empty()) {
      r.findings.push_back("The stray " + pf + " at " + nodesText(s.negativeNodes) +
                           " is more than the shunt capacitor there: taken out, the capacitor "
                           "would go negative, so it stays as designed and the stray adds to "
                           "it. A smaller stray (a tighter layout) or a lower impedance helps.");
    }
    if (!s.noCapacitorNodes.empty()) {
      r.findings.push_back(
          "The stray " + pf + " at " + nodesText(s.noCapacitorNodes) + " stays: " +
          (d.synthesis ? "there is no shunt capacitor there to take it out of."
                       : "the table's design is the calculator's own, and its capacitors stay "
                         "as the sheet gives them."));
    }
  }
  if (r.listedCheck && !r.listedCheck->met() && r.exact.met()) {
    r.findings.push_back(
        "Built of the listed parts, the filter misses: their values, their Q and their "
        "self-resonance move its response. Parts closer to the full-precision values (a list "
        "with more values, or --combine), parts of a higher Q or a higher self-resonance, or a "
        "design with margins (--yield) help.");
  }
}

void explainMisses(DesignReport& r) {
  const FilterDesign& d = r.design;
  if (d.predistortion) {
    // Its shape is verified: only a forced order falls short of the
    // guarantee, or a drawn circuit (--series) of it misses.
    if (!r.exact.stopMet && d.synthesis && d.synthesis->orderForced) {
      const double above = stopFigureDb(r.exact, d.requirement);
      r.findings.push_back(
          d.synthesis->lowestOrder
              ? formatted("The forced order's stop band lies only %.4f dB above the loss at the "
                          "reference point; the lowest order that reaches the guarantee is %d.",
                          above, *d.synthesis->lowestOrder)
              : formatted("The forced order's stop band lies only %.4f dB above the loss at the "
                          "reference point; no order up to 25 reaches the guarantee.",
                          above));
    }
    return;
  }
  if (d.requirement.judgeFlatness && r.listed) return;
  if (d.requirement.judgeFlatness) {
    if (!r.exact.met()) {
      r.findings.push_back(
          "With parts of this Q the full-precision circuit misses: their losses bend the pass "
          "band's edges down and fill in the stop band. Parts of a higher Q, or a design with "
          "margin to spare (a smaller ripple, more attenuation, edges drawn in), help.");
    }
    return;
  }
  if (d.synthesis && d.coupled) {
    if (!r.exact.stopMet && d.synthesis->orderForced) {
      const CoupledOrigin& c = *d.coupled;
      r.findings.push_back(
          c.lowestMeetingOrder
              ? formatted("The forced order reaches only %.4f dB in this form; the lowest order "
                          "that meets the requirement in it is %d.",
                          c.corrected.stop.lossDb, *c.lowestMeetingOrder)
              : formatted("The forced order reaches only %.4f dB in this form; no order up to 25 "
                          "meets the requirement in it.",
                          c.corrected.stop.lossDb));
    }
    return;
  }
  if (d.synthesis) {
    if (!r.exact.stopMet && d.synthesis->orderForced) {
      // The order to take instead is one the terminations can take.
      const std::optional<int> instead = d.synthesis->lowestRealisableOrder
                                             ? d.synthesis->lowestRealisableOrder
                                             : d.synthesis->lowestOrder;
      r.findings.push_back(
          instead
              ? formatted("The forced order reaches only %.4f dB; the lowest order that reaches "
                          "the guarantee between these terminations is %d.",
                          d.synthesis->attenuationDb, *instead)
              : formatted("The forced order reaches only %.4f dB; no order up to 25 reaches the "
                          "guarantee.",
                          d.synthesis->attenuationDb));
    }
    return;
  }
  if (!d.table) return;
  const bool bandKind = isBandKind(r.kind());
  // With the board's strays the table's values are not the circuit's: the
  // strays' finding says why it misses.
  if (!r.exact.met() && d.stray) return;
  if (!r.exact.met()) {
    if (!d.table->reachesRequiredK) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "The record's k, %.4g, is below the required k, %.4g: the calculator's search "
                    "accepts a design up to %g less steep than demanded.",
                    d.table->tableK, d.kRequired, d.table->kTolerance);
      r.findings.push_back(text);
    }
    if (bandKind && !d.symmetricEdges && !d.table->meetEdges) {
      const BandEdges& e = d.requirement.edges;
      r.findings.push_back(formatted(
          "The edges are not geometrically symmetric (bottom -L x bottom +L = %.6g MHz^2, "
          "cutout -U x cutout +U = %.6g MHz^2): the sheet takes k and the bandwidth from the "
          "ratio of the two widths, which is exact only for symmetric edges.",
          e.bottomMinusL * e.bottomPlusL / kMegahertz / kMegahertz,
          e.cutoutMinusU * e.cutoutPlusU / kMegahertz / kMegahertz));
    }
    r.suggestMeetEdges = !d.table->meetEdges;
  } else if (r.printed && !r.printed->met()) {
    r.findings.push_back(std::string("Built with the values as printed, the filter misses: the "
                                     "sheet prints ") +
                         (bandKind ? "two to four" : "three to five") +
                         " significant digits. Build it from the full-precision values" +
                         (bandKind ? " and tune every resonator to its target." : "."));
  }
}

// An engineering value with its unit, to six digits: "15.2477 nH".
std::string engineeringText(double value, const char* unit) { return quantityText(value, unit, 6); }

// An inductance as --inductance takes it, rounded down to four digits so
// that it lifts a capacitor at least as far as `henries` does: "15.25n".
std::string inductanceBelow(double henries) {
  const double unit = std::pow(10.0, std::floor(std::log10(henries)) - 3.0);
  const std::string text = engineeringText(std::floor(henries / unit) * unit, "H");
  const size_t space = text.find(' ');
  std::string typed = text.substr(0, space) + text.substr(space + 1);
  typed.pop_back();  // the unit
  return typed;
}

// A coupled form's capacitors too small to build: each named, with the
// inductance that lifts it to the smallest practical value.
void findSmallCapacitors(DesignReport& r) {
  if (!r.design.coupled) return;
  const CoupledOrigin& c = *r.design.coupled;
  const std::string smallest = engineeringText(c.smallestPracticalFarads, "F");
  for (const SmallCapacitorFinding& small : c.smallCapacitors) {
    std::string text = small.label + " is " + engineeringText(small.farads, "F") + ", under " +
                       smallest + ", too small to build reliably";
    if (small.liftingHenries) {
      text += ": the corrected design lifts it to " + smallest + " with inductors of " +
              engineeringText(*small.liftingHenries, "H") + ", and further with smaller ones "
              "(--inductance " + inductanceBelow(*small.liftingHenries) + ").";
    } else {
      text += ": no inductance the end couplings reach lifts it to " + smallest + ".";
    }
    r.findings.push_back(text);
  }
}

// Cohn's estimate, with the parts' Q taken to the centre: a fixed series or
// parallel resistance makes a part's Q proportional to the frequency.
std::optional<DesignReport::CentreLossEstimate> classicalCentreLossOf(const DesignReport& r) {
  const PartQuality& quality = r.circuit().quality;
  if (!r.design.coupled || quality.lossless() || !r.design.centreHertz) return std::nullopt;
  const CoupledOrigin& c = *r.design.coupled;
  const double unloadedQ = *resonatorUnloadedQ(quality) * *r.design.centreHertz / quality.atHertz;
  return DesignReport::CentreLossEstimate{unloadedQ,
                                          classicalCentreLossDb(c.coupling, unloadedQ)};
}

std::string placementWord(Placement placement) {
  return placement == Placement::kSeries ? "series" : "shunt";
}

// The branch's parts: "Ls1 + Cs1", "(Ls2 + Cs2) || Cp2 || Lp2".
std::string formulaOf(const LadderCircuit& circuit, const Network& network, bool nested) {
  if (network.form == Network::Form::kPart) {
    return circuit.parts[static_cast<size_t>(network.part)].label;
  }
  const bool series = network.form == Network::Form::kSeries;
  std::string text;
  for (const Network& member : network.members) {
    if (!text.empty()) text += series ? " + " : " || ";
    text += formulaOf(circuit, member, true);
  }
  // Parts in series side by side with others, or networks in parallel
  // within a series chain, are bracketed.
  return nested ? "(" + text + ")" : text;
}

std::string branchFormula(const LadderCircuit& circuit, const Branch& branch) {
  return formulaOf(circuit, branch.network, false);
}

std::string pairName(const LadderCircuit& circuit, const ResonantPair& pair) {
  const std::string& inductor = circuit.parts[static_cast<size_t>(pair.inductor)].label;
  const std::string& capacitor = circuit.parts[static_cast<size_t>(pair.capacitor)].label;
  return inductor + (pair.series ? "-" : "||") + capacitor;
}

std::string trimmed(const std::string& field) {
  const size_t first = field.find_first_not_of(' ');
  const size_t last = field.find_last_not_of(' ');
  return first == std::string::npos ? "" : field.substr(first, last - first + 1);
}

std::string positionOf(const Branch& branch) {
  return placementWord(branch.placement) + " " + std::to_string(branch.node) + "-" +
         std::to_string(branch.toNode());
}

std::vector<BranchRow> branchRows(const LadderCircuit& c) {
  std::vector<BranchRow> rows;
  for (const Branch& branch : c.branches) rows.push_back({positionOf(branch), branchFormula(c, branch)});
  return rows;
}

const char* roleName(PartRole role) {
  switch (role) {
    case PartRole::kSelfResonance:
      return "self-resonance";
    case PartRole::kStray:
      return "stray";
    case PartRole::kComponent:
      break;
  }
  return "component";
}

// The parts of the circuit built of listed parts; without a list, the
// parasitic elements of the design's circuit (its strays).
std::vector<BuiltPartRow> builtPartRows(const DesignReport& r, const PartsList* list) {
  const LadderCircuit& c = r.builtCircuit();
  const std::vector<double>& values = r.builtValues();
  const size_t designParts = r.circuit().parts.size();
  // Each component with what belongs to it, then the strays.
  std::vector<int> order;
  for (size_t i = 0; i < designParts; ++i) {
    if (c.parts[i].parasitic()) continue;
    for (int k : partsBelongingTo(c, static_cast<int>(i))) order.push_back(k);
  }
  for (size_t i = 0; i < c.parts.size(); ++i) {
    if (c.parts[i].role == PartRole::kStray) order.push_back(static_cast<int>(i));
  }
  std::vector<BuiltPartRow> rows;
  for (const int index : order) {
    const auto i = static_cast<size_t>(index);
    const Part& part = c.parts[i];
    if (!r.listed && !part.parasitic()) continue;
    const Branch& branch = c.branches[static_cast<size_t>(part.branch)];
    BuiltPartRow row{part.label, part.type, unitOf(part.type), values[i], roleName(part.role),
                     positionOf(branch), branch.node, branch.toNode(), "", "", std::nullopt,
                     "", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (part.of >= 0) row.belongsTo = c.parts[static_cast<size_t>(part.of)].label;
    if (r.listed && !part.parasitic()) {
      // The design's part it builds, and the row it comes from.
      const int designPart = part.of >= 0 && static_cast<size_t>(i) >= designParts ? part.of
                                                                                 : static_cast<int>(i);
      row.belongsTo = r.circuit().parts[static_cast<size_t>(designPart)].label;
      size_t component = 0;
      for (int k = 0; k < designPart; ++k) component += !r.circuit().parts[static_cast<size_t>(k)].parasitic();
      const PartBuild& build = r.listed->builds[component];
      const bool second = static_cast<int>(i) != designPart;
      const ListedChoice& choice = second ? *build.second : build.first;
      const ListedRow& listed = list->rows[static_cast<size_t>(choice.row)];
      row.combination = !build.second ? "alone" : build.parallel ? "parallel" : "series";
      row.line = listed.line;
      row.name = listed.name;
      row.tolerancePercent = listed.tolerancePercent;
      row.q = listed.q;
      row.qAtHertz = listed.qAtHertz;
      row.srfHertz = listed.srfHertz;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ComponentRow> componentRows(const DesignReport& r, const PartsList* list) {
  const LadderCircuit& c = r.circuit();
  std::vector<ComponentRow> rows;
  size_t component = 0;
  for (size_t i = 0; i < c.parts.size(); ++i) {
    const Part& part = c.parts[i];
    const Branch& branch = c.branches[static_cast<size_t>(part.branch)];
    ComponentRow row{part.label,
                     part.type,
                     unitOf(part.type),
                     r.exactValues[i],
                     placementWord(branch.placement),
                     branch.node,
                     branch.toNode(),
                     positionOf(branch),
                     branchFormula(c, branch),
                     {},
                     {},
                     {},
                     {},
                     {},
                     false,
                     {},
                     {},
                     {},
                     {}};
    if (r.design.sheet && i < r.design.sheet->fields.size()) {
      row.sheetField = r.design.sheet->fields[i];
      row.printed = trimmed(*row.sheetField);
      row.printedValue = r.design.sheet->values[i];
    }
    if (r.standard) {
      row.standard = r.standard->values[i];
      row.deviationPercent = deviationPercent(r.exactValues[i], r.standard->values[i]);
    }
    row.parasitic = part.parasitic();
    if (r.listed && !row.parasitic) {
      const PartBuild& build = r.listed->builds[component++];
      row.build = build;
      row.listed = build.value;
      row.listedDeviationPercent = deviationPercent(r.exactValues[i], build.value);
      const auto nameOf = [list](const ListedChoice& choice) {
        const std::string& name = list->rows[static_cast<size_t>(choice.row)].name;
        return name.empty() ? "line " + std::to_string(list->rows[static_cast<size_t>(choice.row)].line)
                            : name;
      };
      row.listedNames = nameOf(build.first);
      if (build.second) row.listedNames += (build.parallel ? " || " : " + ") + nameOf(*build.second);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ResonatorRow> resonatorRows(const DesignReport& r) {
  const LadderCircuit& c = r.circuit();
  const ResonatorTuning& tuning = r.design.tuning;
  std::vector<ResonatorRow> rows;
  for (size_t i = 0; i < c.resonators.size(); ++i) {
    const ResonantPair& pair = c.resonators[i];
    const int index = static_cast<int>(i);
    ResonatorRow row{pairName(c, pair),
                     c.parts[static_cast<size_t>(pair.inductor)].label,
                     c.parts[static_cast<size_t>(pair.capacitor)].label,
                     pair.series ? "series" : "parallel",
                     pair.targetHertz,
                     tunedHertz(c, tuning, r.exactValues, index),
                     {},
                     {},
                     {}};
    if (r.printedValues) row.printedHertz = tunedHertz(c, tuning, *r.printedValues, index);
    if (r.standard) row.standardHertz = tunedHertz(c, tuning, r.standard->values, index);
    if (r.listed) {
      size_t inductor = 0, capacitor = 0;
      for (int k = 0; k < pair.inductor; ++k) inductor += !c.parts[static_cast<size_t>(k)].parasitic();
      for (int k = 0; k < pair.capacitor; ++k) capacitor += !c.parts[static_cast<size_t>(k)].parasitic();
      row.listedHertz = resonantHertz(r.listed->builds[inductor].value, r.listed->builds[capacitor].value);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The S-parameters of a two-port referred to a resistance at each port are
// those it shows between terminations of those resistances: the circuit
// into the source's resistance.
std::vector<SweepPoint> sweepResponseOf(const DesignReport& r) {
  LadderCircuit referred = r.builtCircuit();
  referred.loadOhms = referred.sourceOhms;
  const LadderResponse ladder(referred, r.builtValues());
  std::vector<SweepPoint> points;
  for (int i = 0; i < r.sweep.points; ++i) {
    const double hertz =
        r.sweep.points == 1
            ? r.sweep.fromHertz
            : r.sweep.fromHertz + (r.sweep.toHertz - r.sweep.fromHertz) * i / (r.sweep.points - 1);
    // Beside a loss pole the loss moves with the last digits of the
    // frequency: evaluated where a reader of the file puts it.
    const double megahertz = hertz / kMegahertz;
    points.push_back({megahertz, megahertz * kMegahertz, ladder.sParameters(megahertz * kMegahertz)});
  }
  return points;
}

std::vector<CulpritRow> culpritRows(const DesignReport& r) {
  std::vector<CulpritRow> rows;
  if (!r.standard) return rows;
  const LadderCircuit& c = r.circuit();
  for (const RoundingCulprit& culprit : r.standard->culprits) {
    CulpritRow row;
    row.alone = culprit.alone;
    row.pair = culprit.resonator.has_value();
    if (culprit.resonator) {
      const ResonantPair& pair = c.resonators[static_cast<size_t>(*culprit.resonator)];
      row.name = pairName(c, pair);
      row.connection = pair.series ? "series" : "parallel";
      row.targetHertz = pair.targetHertz;
      row.standardHertz = tunedHertz(c, r.design.tuning, r.standard->values, *culprit.resonator);
      row.offTargetPercent = (row.standardHertz / row.targetHertz - 1.0) * 100.0;
    } else {
      row.name = c.parts[static_cast<size_t>(culprit.part)].label;
      row.connection = "part";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

ReturnLoss returnLossOf(const LadderCircuit& circuit, const std::vector<double>& values,
                        const BandEdges& edges) {
  const BandExtreme worst = worstReturnLoss(circuit, values, edges);
  const double magnitude = std::pow(10.0, -worst.lossDb / 20.0);
  const double vswr = magnitude < 1.0 ? (1.0 + magnitude) / (1.0 - magnitude) : HUGE_VAL;
  return {worst.hertz, worst.lossDb, vswr};
}

// A part's value with three digits and its SI prefix: "266 fF", "4.5 kH".
std::string partValueText(double value, const char* unit) {
  const char prefix = engineeringNotation(static_cast<float>(value)).prefixChar;
  const std::optional<int> exponent = prefixExponent(prefix);
  char text[64];
  if (!exponent || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%.3g %s", value, unit);
    return text;
  }
  std::snprintf(text, sizeof text, "%.3g ", value / std::pow(1000.0, *exponent));
  std::string out = text;
  if (prefix != ' ') out += prefix == 'K' ? 'k' : prefix;
  return out + unit;
}

// The parts outside the buildable range, named in one finding.
void findPartsOutOfRange(DesignReport& r) {
  r.outOfRange = partsOutOfRange(r.circuit(), r.exactValues);
  if (r.outOfRange.empty()) return;
  std::string parts;
  for (const OutOfRangePart& p : r.outOfRange) {
    const Part& part = r.circuit().parts[static_cast<size_t>(p.part)];
    const char* unit = unitOf(part.type);
    if (!parts.empty()) parts += ", ";
    parts += part.label + " " + partValueText(p.value, unit) + (p.below ? " (below " : " (above ") +
             (p.below ? smallestBuildableText(part.type) : largestBuildableText(part.type)) + ")";
  }
  const PartType c = PartType::kCapacitor, l = PartType::kInductor;
  r.findings.push_back(
      std::string("Outside the range of parts that can be built (capacitors ") +
      smallestBuildableText(c) + " to " + largestBuildableText(c) + ", inductors " +
      smallestBuildableText(l) + " to " + largestBuildableText(l) + "): " + parts +
      ". No ordinary part holds such a value once placed; another impedance moves every value "
      "(a higher one raises each L and lowers each C).");
}

}  // namespace

double delayVariationSeconds(const GroupDelaySpread& spread) {
  const double variation = spread.maxSeconds - spread.minSeconds;
  return variation < kDelayVariationFloor * std::fabs(spread.maxSeconds) ? 0.0 : variation;
}

Sweep sweepOf(const DesignRequest& request, const BandEdges& edges) {
  const OutputOptions& o = request.output;
  Sweep sweep = defaultSweep(edges);
  if (o.fromHertz) sweep.fromHertz = *o.fromHertz;
  if (o.toHertz) sweep.toHertz = *o.toHertz;
  if (o.points) sweep.points = *o.points;
  return sweep;
}

std::optional<DesignReport> makeReport(const DesignRequest& request, FilterDesign design,
                                       std::uint64_t seed, const YieldMonitor& monitor) {
  DesignReport r;
  r.design = std::move(design);
  const LadderCircuit& circuit = r.design.circuit;
  const Requirement& requirement = r.design.requirement;
  r.exactValues = circuit.values();
  r.exact = checkRequirement(circuit, r.exactValues, requirement);
  if (r.design.sheet) {
    // The sheet prints the components; the strays are the circuit's own.
    r.printedValues = r.design.sheet->values;
    for (size_t i = r.printedValues->size(); i < circuit.parts.size(); ++i) {
      r.printedValues->push_back(circuit.parts[i].value);
    }
    r.printed = checkRequirement(circuit, *r.printedValues, requirement);
  }
  if (request.build.series) {
    r.standard = standardCircuit(circuit, r.design.tuning, r.exactValues, r.exact.met(),
                                 *request.build.series, requirement);
  }
  const PartsList* list = request.build.parts ? &*request.build.parts : nullptr;
  if (list) {
    r.partsList = *list;
    r.combine = request.build.combine;
    r.listed = std::move(buildFromList(circuit, r.exactValues, *list, request.build.combine).build);
    r.listedCheck = checkRequirement(r.listed->circuit, r.listed->values, requirement);
    r.listedDelay = groupDelayOverPassBand(r.listed->circuit, r.listed->values, requirement.edges);
  }
  r.exactDelay = groupDelayOverPassBand(circuit, r.exactValues, requirement.edges);
  if (r.printedValues) {
    r.printedDelay = groupDelayOverPassBand(circuit, *r.printedValues, requirement.edges);
  }
  if (r.standard) {
    r.standardDelay = groupDelayOverPassBand(circuit, r.standard->values, requirement.edges);
  }
  r.passBands = checkedPassBands(requirement.edges);
  r.exactReturn = returnLossOf(circuit, r.exactValues, requirement.edges);
  if (r.printedValues) r.printedReturn = returnLossOf(circuit, *r.printedValues, requirement.edges);
  if (r.standard) r.standardReturn = returnLossOf(circuit, r.standard->values, requirement.edges);
  if (r.listed) r.listedReturn = returnLossOf(r.listed->circuit, r.listed->values, requirement.edges);
  if (isBandKind(r.kind())) {
    const BandEdges& e = requirement.edges;
    r.passWidthHertz = e.cutoutPlusU - e.cutoutMinusU;
    r.stopWidthHertz = e.bottomPlusL - e.bottomMinusL;
  }
  r.edges = edgeLosses(r);
  explainMisses(r);
  explainBuild(r);
  findSmallCapacitors(r);
  r.classicalCentreLoss = classicalCentreLossOf(r);
  findPartsOutOfRange(r);
  r.sweep = sweepOf(request, r.design.requirement.edges);
  if (request.output.format == OutputFormat::kTouchstone) r.sweepResponse = sweepResponseOf(r);
  r.seedGiven = request.tolerance.seed.has_value();
  if (request.runsTrials()) {
    YieldSettings settings = yieldSettingsOf(request, seed);
    if (r.listed) settings.partTolerancePercent = r.listed->tolerancePercent;
    r.yield = estimateYield(r.builtCircuit(), r.design.tuning, r.builtValues(), requirement,
                            settings, monitor);
    if (!r.yield) return std::nullopt;
    if (r.design.yieldSearch) {
      const YieldFigures& f = r.yield->judged();
      const int passMisses = r.yield->trials - f.passMetTrials;
      const int stopMisses = r.yield->trials - f.stopMetTrials;
      r.yieldLimitedBy = passMisses == 0 && stopMisses == 0 ? "nothing"
                         : passMisses >= stopMisses          ? "the ripple"
                                                              : "the stop band";
    }
  }
  r.components = componentRows(r, list);
  r.builtParts = builtPartRows(r, list);
  r.builtBranches = branchRows(r.builtCircuit());
  r.resonators = resonatorRows(r);
  r.culprits = culpritRows(r);
  if (request.output.plot) r.curves = responseCurvesOf(r);
  return r;
}

DesignReport makeReport(const DesignRequest& request, FilterDesign design, std::uint64_t seed) {
  return *makeReport(request, std::move(design), seed, YieldMonitor());
}

}  // namespace filtercalc
