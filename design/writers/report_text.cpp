#include "design/writers/report_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "design/parts/e_series.h"
#include "sheets/engineering.h"
#include "platform/formatted_text.h"

namespace filtercalc {
namespace {

// `value` with the SI prefix that the sheets' notation picks for it, its
// mantissa written with `format` (kilo as the SI letter k; the sheets'
// capital K stays on the sheets). A value beyond the prefixes, or not
// finite, is written whole with `plainFormat`.
std::string withSiPrefix(double value, const char* format, const char* plainFormat,
                         const char* unit) {
  const char prefix = engineeringNotation(static_cast<float>(value)).prefixChar;
  const std::optional<int> exponent = prefixExponent(prefix);
  if (!exponent || !std::isfinite(value)) return formatted(plainFormat, value) + unit;
  std::string text = formatted(format, value / std::pow(1000.0, *exponent));
  if (prefix != ' ') text += prefix == 'K' ? 'k' : prefix;
  return text + unit;
}

}  // namespace

std::string fullPrecision(double value) { return formatted("%.9g", value); }

std::string exactValue(double value) {
  // A float's value (every part of a table design) in the nine digits that
  // give back that float, and so this double; any other double in the
  // fewest digits that give it back.
  if (!std::isfinite(value) || static_cast<double>(static_cast<float>(value)) == value) {
    return fullPrecision(value);
  }
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string rippleText(double db) {
  // A float's ripple (0.1f) lies 1e-8 from its two decimals.
  constexpr double kHeld = 1e-6;
  if (std::fabs(std::round(db * 100.0) / 100.0 - db) <= kHeld * std::fabs(db)) {
    return formatted("%.2f", db);
  }
  return formatted("%.4g", db);
}

std::string wholeOrFull(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return formatted("%.0f", value);
  }
  return fullPrecision(value);
}

std::string siQuantity(double value, const char* unit) {
  return withSiPrefix(value, "%#.6g ", "%.6g ", unit);
}

std::string standardQuantity(double value, const char* unit) {
  return withSiPrefix(value, "%g ", "%g ", unit);
}

std::string builtValuesText(const DesignReport& report) {
  if (report.partsList) return "listed parts from " + report.partsList->name;
  if (!report.standard) return "values at full precision";
  return seriesText(report.standard->series) + " standard values";
}

std::string seriesText(ESeries series) { return std::string(seriesName(series)); }

std::string ladderWords(const DesignReport& report) {
  if (report.design.coupled) return "of " + coupledFormName(report.design.coupled->structure);
  return report.design.table ? "as the sheet draws it" : "in the sheets' pattern";
}

std::string coupledFormName(const CoupledStructure& structure) {
  return std::string(topologyName(structure.topology)) + " coupled resonators";
}

std::string tuningRuleText(const DesignReport& report) {
  const ResonatorTuning& tuning = report.design.tuning;
  if (tuning.rule == ResonatorTuning::Rule::kOwnResonance) {
    return "each resonant pair's capacitor trimmed until the pair resonates at its target";
  }
  return tuning.structure.topology == CoupledTopology::kTopC
             ? "each resonator's own capacitor trimmed until the resonator, its neighbours' "
               "nodes shorted to ground, resonates at its target (Dishal's alignment)"
             : "each resonator's own capacitor trimmed until the resonator, its neighbours' "
               "series resonators opened, resonates at its target (Dishal's alignment)";
}

std::string originText(const DesignReport& report) {
  if (report.design.synthesis && report.design.coupled) {
    return ", synthesised (" +
           std::string(approximationName(report.design.synthesis->approximation)) + ", " +
           coupledFormName(report.design.coupled->structure) + "), not the calculator's sheet";
  }
  if (report.design.synthesis) {
    return ", synthesised (" + std::string(approximationName(report.design.synthesis->approximation)) +
           "), not the calculator's sheet";
  }
  if (report.design.table && report.design.table->meetEdges) {
    return ", --meet-edges (differs from the calculator's sheet)";
  }
  return ", the calculator's sheet";
}

std::string meetEdgesNotice(FilterType kind) {
  if (isBandKind(kind)) {
    return "This design differs from the calculator's sheet: --meet-edges takes k and the "
           "bandwidth from the band transformation of all four entered edges instead of the "
           "ratio of the two widths, and searches with no k tolerance.";
  }
  return "This design differs from the calculator's sheet: --meet-edges searches with no k "
         "tolerance, so the record's k reaches the required k.";
}

}  // namespace filtercalc
