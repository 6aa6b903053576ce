#include "design/design_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control/design_state.h"
#include "design/design_computation.h"
#include "sheets/engineering.h"

namespace filtercalc {
namespace {

constexpr int kDefaultPoints = 401;
constexpr double kMegahertz = 1e6;
// Edge products that differ by less than this, relatively, are symmetric:
// the float edges themselves carry about 1e-7.
constexpr double kSymmetryTolerance = 1e-6;

// The default span: from the pass band to well into the stop band (LPF,
// HPF), or the band kinds' outer edges widened by their outer width.
Sweep defaultSweep() {
  const double cutout = design.cutoutFrequency;
  const double bottom = design.bottomFrequency;
  switch (design.kind) {
    case HPF:
      return {bottom / 2.0, 2.0 * cutout, kDefaultPoints};
    case BPF:
    case BRF: {
      const double lower = std::min(design.bottomMinusL, design.cutoutMinusU);
      const double upper = std::max(design.bottomPlusL, design.cutoutPlusU);
      const double width = upper - lower;
      return {std::max(lower - width, lower / 2.0), upper + width, kDefaultPoints};
    }
    default:
      return {cutout / 100.0, 2.0 * bottom, kDefaultPoints};
  }
}

bool symmetricBandEdges() {
  if (design.kind != BPF && design.kind != BRF) return true;
  const double stopProduct = static_cast<double>(design.bottomMinusL) * design.bottomPlusL;
  const double passProduct = static_cast<double>(design.cutoutMinusU) * design.cutoutPlusU;
  return std::fabs(stopProduct - passProduct) <= kSymmetryTolerance * passProduct;
}

std::vector<EdgeLoss> edgeLosses(const DesignReport& r) {
  std::vector<EdgeLoss> edges;
  const auto add = [&](const char* name, bool pass, float hertz) {
    edges.push_back({name, pass, hertz, insertionLossDb(r.circuit, r.exactValues, hertz),
                     insertionLossDb(r.circuit, r.printedValues, hertz), std::nullopt});
    if (r.standard) edges.back().standardDb = insertionLossDb(r.circuit, r.standard->values, hertz);
  };
  switch (design.kind) {
    case HPF:
      add("bottomFrequency", false, design.bottomFrequency);
      add("cutoutFrequency", true, design.cutoutFrequency);
      break;
    case BPF:
      add("bottomMinusL", false, design.bottomMinusL);
      add("cutoutMinusU", true, design.cutoutMinusU);
      add("cutoutPlusU", true, design.cutoutPlusU);
      add("bottomPlusL", false, design.bottomPlusL);
      break;
    case BRF:
      add("cutoutMinusU", true, design.cutoutMinusU);
      add("bottomMinusL", false, design.bottomMinusL);
      add("bottomPlusL", false, design.bottomPlusL);
      add("cutoutPlusU", true, design.cutoutPlusU);
      break;
    default:
      add("cutoutFrequency", true, design.cutoutFrequency);
      add("bottomFrequency", false, design.bottomFrequency);
      break;
  }
  return edges;
}

std::string formatted(const char* format, double a, double b = 0.0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

void explainMisses(DesignReport& r) {
  const bool bandKind = design.kind == BPF || design.kind == BRF;
  if (!r.exact.met()) {
    if (!r.reachesRequiredK) {
      r.findings.push_back(
          formatted("The record's k, %.4g, is below the required k, %.4g: the calculator's search "
                    "accepts a design up to 0.025 less steep than demanded.",
                    static_cast<double>(design.tableK), static_cast<double>(design.kRequired)));
    }
    if (bandKind && !r.symmetricEdges && !r.meetEdges) {
      r.findings.push_back(formatted(
          "The edges are not geometrically symmetric (bottom -L x bottom +L = %.6g MHz^2, "
          "cutout -U x cutout +U = %.6g MHz^2): the sheet takes k and the bandwidth from the "
          "ratio of the two widths, which is exact only for symmetric edges.",
          static_cast<double>(design.bottomMinusL) * design.bottomPlusL / kMegahertz / kMegahertz,
          static_cast<double>(design.cutoutMinusU) * design.cutoutPlusU / kMegahertz / kMegahertz));
    }
    r.suggestMeetEdges = !r.meetEdges;
  } else if (!r.printed.met()) {
    r.findings.push_back(std::string("Built with the values as printed, the filter misses: the "
                                     "sheet prints ") +
                         (bandKind ? "two to four" : "three to five") +
                         " significant digits. Build it from the full-precision values" +
                         (bandKind ? " and tune every resonator to its target." : "."));
  }
}

}  // namespace

Sweep sweepOf(const DesignRequest& request) {
  Sweep sweep = defaultSweep();
  if (request.fromMhz) sweep.fromHertz = *request.fromMhz * kMegahertz;
  if (request.toMhz) sweep.toHertz = *request.toMhz * kMegahertz;
  if (request.points) sweep.points = *request.points;
  return sweep;
}

DesignReport makeReport(const DesignRequest& request, const TableSearch& search) {
  DesignReport r{};
  r.tablePath = search.path;
  r.meetEdges = request.meetEdges;
  r.kTolerance = kToleranceOf(request);
  r.circuit = describeLadder();
  r.exactValues = r.circuit.exactValues();
  r.printedValues = r.circuit.sheetValues();
  r.reachesRequiredK = static_cast<double>(design.tableK) >= static_cast<double>(design.kRequired);
  r.symmetricEdges = symmetricBandEdges();
  r.exact = checkRequirement(r.circuit, r.exactValues);
  r.printed = checkRequirement(r.circuit, r.printedValues);
  if (request.series) {
    r.standard = standardCircuit(r.circuit, r.exactValues, r.exact.met(), *request.series);
  }
  r.edges = edgeLosses(r);
  explainMisses(r);
  r.sweep = sweepOf(request);
  r.seedGiven = request.seed.has_value();
  if (request.tolerancePercent) {
    r.yield = estimateYield(r.circuit, r.builtValues(), *request.tolerancePercent,
                            request.trials.value_or(kDefaultTrials),
                            request.seed ? *request.seed : freshSeed());
  }
  return r;
}

const char* kindName(FilterKind kind) {
  switch (kind) {
    case HPF:
      return "HPF";
    case BPF:
      return "BPF";
    case BRF:
      return "BRF";
    default:
      return "LPF";
  }
}

std::string fullPrecision(double value) { return formatted("%.9g", value); }

// `value` with the SI prefix that the sheets' notation picks for it, its
// mantissa written with `format` (kilo as the SI letter k; the sheets'
// capital K stays on the sheets). A value beyond the prefixes, or not
// finite, is written whole with `plainFormat`.
std::string withSiPrefix(double value, const char* format, const char* plainFormat,
                         const char* unit) {
  design.displayValue = static_cast<float>(value);
  toEngineering();
  const std::optional<int> exponent = prefixExponent(design.prefixChar);
  if (!exponent || !std::isfinite(value)) return formatted(plainFormat, value) + unit;
  std::string text = formatted(format, value / std::pow(1000.0, *exponent));
  if (design.prefixChar != ' ') text += design.prefixChar == 'K' ? 'k' : design.prefixChar;
  return text + unit;
}

std::string siQuantity(double value, const char* unit) {
  return withSiPrefix(value, "%#.6g ", "%.6g ", unit);
}

std::string standardQuantity(double value, const char* unit) {
  return withSiPrefix(value, "%g ", "%g ", unit);
}

std::string printedText(const LabelledPart& part) {
  const std::string field = part.sheetField();
  const size_t first = field.find_first_not_of(' ');
  const size_t last = field.find_last_not_of(' ');
  return first == std::string::npos ? "" : field.substr(first, last - first + 1);
}

std::string placementText(const LadderCircuit&, const Branch& branch) {
  const char* where = branch.placement == Placement::kSeries ? "series" : "shunt";
  return std::string(where) + " " + std::to_string(branch.node) + "-" +
         std::to_string(branch.toNode());
}

std::string branchFormula(const LadderCircuit& circuit, const Branch& branch) {
  std::string formula;
  for (size_t i = 0; i < branch.legs.size(); ++i) {
    const Leg& leg = branch.legs[i];
    std::string parts;
    for (size_t j = 0; j < leg.size(); ++j) {
      if (j > 0) parts += " + ";
      parts += circuit.parts[static_cast<size_t>(leg[j])].label;
    }
    if (i > 0) formula += " || ";
    formula += leg.size() > 1 && branch.legs.size() > 1 ? "(" + parts + ")" : parts;
  }
  return formula;
}

std::string pairName(const LadderCircuit& circuit, const ResonantPair& pair) {
  const std::string& inductor = circuit.parts[static_cast<size_t>(pair.inductor)].label;
  const std::string& capacitor = circuit.parts[static_cast<size_t>(pair.capacitor)].label;
  return inductor + (pair.series ? "-" : "||") + capacitor;
}

std::string culpritName(const LadderCircuit& circuit, const RoundingCulprit& culprit) {
  if (culprit.resonator) {
    return pairName(circuit, circuit.resonators[static_cast<size_t>(*culprit.resonator)]);
  }
  return circuit.parts[static_cast<size_t>(culprit.part)].label;
}

std::string builtValuesText(const DesignReport& report) {
  if (!report.standard) return "values at full precision";
  return seriesText(report.standard->series) + " standard values";
}

std::string seriesText(ESeries series) { return std::string(seriesName(series)); }

std::string meetEdgesNotice(FilterKind kind) {
  if (kind == BPF || kind == BRF) {
    return "This design differs from the calculator's sheet: --meet-edges takes k and the "
           "bandwidth from the band transformation of all four entered edges instead of the "
           "ratio of the two widths, and searches with no k tolerance.";
  }
  return "This design differs from the calculator's sheet: --meet-edges searches with no k "
         "tolerance, so the record's k reaches the required k.";
}

}  // namespace filtercalc
