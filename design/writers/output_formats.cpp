#include "design/writers/output_formats.h"

namespace filtercalc {

std::string formatReport(const DesignReport& report, OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv:
      return formatCsv(report);
    case OutputFormat::kJson:
      return formatJson(report);
    case OutputFormat::kSpice:
      return formatSpice(report);
    case OutputFormat::kTouchstone:
      return formatTouchstone(report);
    case OutputFormat::kText:
      break;
  }
  return formatText(report);
}

std::string programAndVersion() { return std::string("filtercalc-design ") + FILTERCALC_VERSION; }

}  // namespace filtercalc
