// The options of filtercalc-design, each described once: its name, whether
// it takes a value, the methods it belongs to, its rule (how its value is
// read, what it accepts, where it goes in the request), what it needs
// beside it, and its help. The command line's parser (command_line.h), its
// --help, --options json and the web page's form all read this table.
//
// The methods are the request's (design/values/design_request.h): the
// calculator's table, --synthesise, and --yield, which implies it. A rule
// may read a value by the method: the table method takes the calculator's
// answers (a whole number of ohms, a ripple of the menu, edges read as the
// dialogue reads them), the engine any number in its range.
//
// The table is in the order of --help. An entry whose help is empty is
// described under the entry before it (--to and --points under --from).
#ifndef FILTERCALC_DESIGN_PROGRAM_OPTION_TABLE_H_
#define FILTERCALC_DESIGN_PROGRAM_OPTION_TABLE_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design/values/design_request.h"

namespace filtercalc {

// The methods, as a set.
inline constexpr unsigned kTableMethod = 1u << 0;
inline constexpr unsigned kSynthesisMethod = 1u << 1;
inline constexpr unsigned kYieldMethod = 1u << 2;
inline constexpr unsigned kEveryMethod = kTableMethod | kSynthesisMethod | kYieldMethod;

unsigned methodBit(DesignMethod method);

// What an option's value is, for a reader of the table (the web page's form).
enum class OptionType {
  kKind,         // the positional filter kind
  kFlag,         // given or not
  kChoice,       // one of `choices`
  kNumber,       // a real number
  kWholeNumber,  // an integer
  kSeed,         // an integer of 64 bits without a sign
  kEdges,        // one or two frequencies, MHZ or MHZ,MHZ
  kFile,         // a file's name
  kAction,       // --help, --version, --options: the program does that instead
};

// "kind", "flag", "choice", "number", "whole-number", "seed", "edges",
// "file", "action".
const char* optionTypeName(OptionType type);

// An option given where its method does not take it is refused.
struct MethodRefusal {
  unsigned methods;        // the methods that refuse it
  std::string_view why;    // after "--name: "
};

struct OptionSpec {
  std::string_view name;   // without the dashes: "impedance"; the positional "kind"
  std::string_view alias;  // another spelling of it, or empty
  std::string_view metavar;  // the value's placeholder in --help ("OHMS"); empty: none
  OptionType type;
  std::span<const std::string_view> choices;  // kKind, kChoice
  std::string_view label;                     // for a form: "Impedance (ohms)"
  std::string_view group;  // "requirement", "method", "synthesis", "output", "parts", "tolerance"
  bool required = false;
  // The method the option selects by its presence (--synthesise, --yield).
  std::optional<DesignMethod> selects;
  std::span<const MethodRefusal> refusals;
  // Options of which one must be given beside it, and why (after "--name: ").
  std::span<const std::string_view> needsOneOf;
  std::string_view needsWhy;
  // Reads the value (flags: "") into the request for the method; the whole
  // one-line message when it is refused.
  std::optional<std::string> (*read)(std::string_view value, DesignMethod method,
                                     DesignRequest& request) = nullptr;
  // --help: the term when it is not "--name METAVAR", and the text beside
  // it, its lines as --help breaks them.
  std::string_view helpTerm;
  std::string_view help;
  // Options it is refused beside, and why (after "--name: ").
  std::span<const std::string_view> refusedWith = {};
  std::string_view refusedWithWhy = {};

  bool takesValue() const {
    return type != OptionType::kFlag && type != OptionType::kKind &&
           !(type == OptionType::kAction && metavar.empty());
  }
  std::string flagName() const { return "--" + std::string(name); }
};

// Every option, in the order of --help.
std::span<const OptionSpec> optionTable();

// The option of this spelling ("--impedance", "--synthesize"), if any.
const OptionSpec* optionNamed(std::string_view spelling);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PROGRAM_OPTION_TABLE_H_
