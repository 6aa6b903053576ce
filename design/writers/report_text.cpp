#include "design/writers/report_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "design/parts/e_series.h"
#include "sheets/engineering.h"

namespace filtercalc {
namespace {

std::string formatted(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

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
  return report.design.table ? "as the sheet draws it" : "in the sheets' pattern";
}

std::string originText(const DesignReport& report) {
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
