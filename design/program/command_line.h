// The command line of filtercalc-design, read by the one table of options
// (option_table.h):
//
//   filtercalc-design KIND --impedance OHMS --ripple DB --attenuation DB
//                     --pass MHZ[,MHZ] --stop MHZ[,MHZ] [options]
//   filtercalc-design KIND --synthesise ... [--order N] [--approximation NAME]
//                     [--dual] [--load OHMS] [options]
//   filtercalc-design KIND --yield P --tolerance PERCENT ... [options]
//   filtercalc-design --help | --version | --options json
//
// Options take their value as the next argument or after "="; "--" ends
// them. The method is found first (--yield, else --synthesise, else the
// table), since the requirement's values are read by its rules. Then every
// option is read by its rule, and what can only be judged of the whole is
// judged: the options every design needs, the number of edges of the kind,
// the options that belong to another method or need another beside them,
// the sweep's format. --help, --version and --options win over any error,
// and the first error found is the one reported. What needs a design's own
// quantities (the order of the edges, the k they demand, the sweep against
// the default span) is judged by the entry (design/report/design_entry.h).
#ifndef FILTERCALC_DESIGN_PROGRAM_COMMAND_LINE_H_
#define FILTERCALC_DESIGN_PROGRAM_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "design/values/design_request.h"

namespace filtercalc {

struct ParsedCommandLine {
  enum class Action { kDesign, kHelp, kVersion, kOptions, kError };
  Action action = Action::kDesign;
  DesignRequest request;
  std::string error;  // kError: the message, without the program's prefix
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// The same for arguments given as texts, without the program's name.
ParsedCommandLine parseArguments(const std::vector<std::string>& arguments);

// The text of --help.
std::string usageText();

// The text of --options json: the table of options as JSON, for a form.
std::string optionsJson();

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PROGRAM_COMMAND_LINE_H_
