// The command line of filtercalc-design:
//
//   filtercalc-design KIND --impedance OHMS --ripple DB --attenuation DB
//                     --pass MHZ[,MHZ] --stop MHZ[,MHZ] [--meet-edges]
//                     [--table FILE] [--format text|csv|json|spice|touchstone]
//                     [--output FILE] [--from MHZ] [--to MHZ] [--points N]
//                     [--series E6|E12|E24|E48|E96|E192] [--plot FILE.svg]
//                     [--tolerance PERCENT [--trials N] [--seed S]
//                      [--distribution uniform|normal] [--tuned] [--jobs N]]
//
// Options take their value as the next argument or after "=". Numbers are
// read whole and strictly, as the dialogue reads its answers: a value with
// anything left over, or one that is not finite, is refused. What needs the
// derived quantities (the order of the edges, the lower k limit) is judged
// once the answers are entered (calculator_design.h).
#ifndef FILTERCALC_DESIGN_COMMAND_LINE_H_
#define FILTERCALC_DESIGN_COMMAND_LINE_H_

#include <string>

#include "design/design_request.h"
#include "engine/prototype_design.h"

namespace filtercalc {

// What --synthesise accepts: what the engine designs.
inline constexpr double kLowestSynthesisRippleDb = kLowestPrototypeRippleDb;
inline constexpr double kHighestSynthesisRippleDb = kHighestPrototypeRippleDb;
inline constexpr double kHighestSynthesisAttenuationDb = 200.0;
inline constexpr int kLowestSynthesisOrder = kLowestPrototypeOrder;
inline constexpr int kHighestSynthesisOrder = kHighestPrototypeOrder;

struct ParsedCommandLine {
  enum class Action { kDesign, kHelp, kVersion, kError };
  Action action = Action::kDesign;
  DesignRequest request;
  std::string error;  // kError: the message, without the program's prefix
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string usageText();

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_COMMAND_LINE_H_
