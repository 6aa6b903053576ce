#include "design/output_formats.h"

namespace filtercalc {

std::string programAndVersion() { return std::string("filtercalc-design ") + FILTERCALC_VERSION; }

}  // namespace filtercalc
