// The command line of filtercalc-table:
//
//   filtercalc-table [-o FILE]
//   filtercalc-table --check FILE
//   filtercalc-table --help | --version
//
// -o and --check take their file as the next argument; the long forms
// --output and --check also take it after "=". --help and --version win
// over anything else on the line; otherwise the first thing wrong is the
// one reported, as one line without the program's prefix.
#ifndef FILTERCALC_TABLEGEN_TABLE_COMMAND_LINE_H_
#define FILTERCALC_TABLEGEN_TABLE_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <string_view>

namespace filtercalc {

struct TableCommandLine {
  enum class Action { kGenerate, kCheck, kHelp, kVersion, kError };
  Action action = Action::kGenerate;
  std::optional<std::string> outputPath;  // kGenerate: the table's file; none: standard output
  std::string checkPath;                  // kCheck: the table to verify
  std::string error;                      // kError: what was wrong
};

TableCommandLine parseTableCommandLine(int argc, const char* const* argv);

// The text of --help.
const char* tableUsageText();

}  // namespace filtercalc

#endif  // FILTERCALC_TABLEGEN_TABLE_COMMAND_LINE_H_
