#include "design/program/command_line.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "design/making/synthesised_design.h"
#include "design/program/option_table.h"
#include "design/writers/json_writer.h"
#include "design/writers/output_formats.h"
#include "platform/printable_text.h"

namespace filtercalc {
namespace {

// A limit as a message writes it: "0.001", "1000".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::optional<FilterType> kindOf(std::string_view text) {
  if (text == "lpf") return FilterType::kLowPass;
  if (text == "hpf") return FilterType::kHighPass;
  if (text == "bpf") return FilterType::kBandPass;
  if (text == "brf") return FilterType::kBandReject;
  return std::nullopt;
}

// The method the options select, found as the parser walks them: --yield,
// else --synthesise, else the table.
DesignMethod methodOf(const std::vector<std::string>& arguments) {
  DesignMethod method = DesignMethod::kTable;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    if (argument.size() < 2 || argument[0] != '-') continue;
    const size_t equals = argument.find('=');
    const OptionSpec* option = optionNamed(argument.substr(0, equals));
    if (!option) continue;
    if (option->selects == DesignMethod::kYield) method = DesignMethod::kYield;
    if (option->selects == DesignMethod::kSynthesis && method == DesignMethod::kTable) {
      method = DesignMethod::kSynthesis;
    }
    if (equals == std::string::npos && option->takesValue()) ++i;
  }
  return method;
}

// Collects what was given, then judges it as a whole: --help, --version and
// --options win over any error, and the first error found is the one
// reported.
class Parser {
 public:
  ParsedCommandLine run(const std::vector<std::string>& arguments) {
    method_ = methodOf(arguments);
    result_.request.method = method_;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
      const std::string& argument = arguments[i];
      if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
        positional(argument);
        continue;
      }
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      const size_t equals = argument.find('=');
      const std::string name = argument.substr(0, equals);
      std::optional<std::string> value;
      if (equals != std::string::npos) value = argument.substr(equals + 1);
      const OptionSpec* option = optionNamed(name);
      if (!option) {
        fail("unknown option " + printable(name) + " (see --help)");
        continue;
      }
      if (!option->takesValue()) {
        if (value) fail(name + ": takes no value");
        flag(*option);
        continue;
      }
      if (!value) {
        if (i + 1 >= arguments.size()) {
          fail(name + ": needs a value");
          continue;
        }
        value = arguments[++i];
      }
      // A value never begins with "--": that is the next option, the value
      // forgotten (--output --tolerance 2). A file of such a name is
      // ./--name.
      if (value->rfind("--", 0) == 0) {
        fail(name + ": needs a value, not " + printable(*value) +
             " (a value never begins with \"--\"" +
             (option->type == OptionType::kFile
                  ? "; a file of that name is ./" + printable(*value) + ")"
                  : ")"));
        continue;
      }
      valued(*option, name, *value);
    }
    return finish();
  }

 private:
  void fail(const std::string& message) {
    if (error_.empty()) error_ = message;
  }

  bool given(std::string_view name) const {
    return std::find(givenNames_.begin(), givenNames_.end(), name) != givenNames_.end();
  }

  // The value of an option as typed, for a message.
  std::string typed(std::string_view name) const {
    for (const auto& [seen, value] : values_) {
      if (seen == name) return printable(value);
    }
    return {};
  }

  void positional(const std::string& argument) {
    if (kindText_) {
      fail("unexpected argument '" + printable(argument) + "' (see --help)");
      return;
    }
    kindText_ = argument;
    if (const std::optional<FilterType> kind = kindOf(argument)) {
      result_.request.requirement.kind = *kind;
    } else {
      fail("kind '" + printable(argument) + "': must be lpf, hpf, bpf or brf");
    }
  }

  void flag(const OptionSpec& option) {
    if (option.name == "help") help_ = true;
    if (option.name == "version") version_ = true;
    if (option.type == OptionType::kAction) return;
    if (!given(option.name)) givenNames_.push_back(option.name);
    if (const auto refused = option.read("", method_, result_.request)) fail(*refused);
  }

  void valued(const OptionSpec& option, const std::string& typedName, const std::string& value) {
    if (given(option.name)) {
      fail(typedName + ": given more than once");
      return;
    }
    givenNames_.push_back(option.name);
    values_.push_back({option.name, value});
    if (option.name == "options") {
      options_ = true;
      if (value != "json") fail("--options " + printable(value) + ": must be json");
      return;
    }
    if (const auto refused = option.read(value, method_, result_.request)) fail(*refused);
  }

  // What can be judged only once everything is read.
  void checkCompleteness() {
    const DesignRequest& r = result_.request;
    if (!kindText_) {
      fail("no filter kind: give lpf, hpf, bpf or brf (see --help)");
      return;
    }
    for (const OptionSpec& option : optionTable()) {
      if (option.required && option.type != OptionType::kKind && !given(option.name)) {
        fail(option.flagName() + " is required (see --help)");
      }
    }
    if (!error_.empty()) return;
    const EnteredRequirement& q = r.requirement;
    const size_t edges = isBandKind(q.kind) ? 2 : 1;
    const std::string count = edges == 2 ? "two edges, MHZ,MHZ" : "one edge";
    const std::string forKind = "must be " + count + " for " + kindWithArticle(q.kind);
    if (q.pass.hertz.size() != edges) {
      fail("--pass " + printable(q.pass.text) + ": " + forKind);
    } else if (q.stop.hertz.size() != edges) {
      fail("--stop " + printable(q.stop.text) + ": " + forKind);
    }
    const OutputOptions& o = r.output;
    const bool sweep = o.fromHertz || o.toHertz || o.points;
    if (sweep && o.format != OutputFormat::kSpice && o.format != OutputFormat::kTouchstone) {
      fail("--from, --to and --points: only for --format spice or touchstone");
    } else if (o.fromHertz && o.toHertz && !(*o.fromHertz < *o.toHertz)) {
      fail("--from " + typed("from") + ": must lie below --to " + typed("to"));
    }
    checkCombinations();
  }

  // What an option needs beside it, for the options given.
  void checkNeeds(const OptionSpec& option) {
    if (option.needsOneOf.empty() || !given(option.name)) return;
    for (std::string_view needed : option.needsOneOf) {
      if (given(needed)) return;
    }
    fail(option.flagName() + ": " + std::string(option.needsWhy));
  }

  void checkCombinations() {
    const DesignRequest& r = result_.request;
    // Design for yield needs its tolerance before anything else is said.
    if (const OptionSpec* yield = optionNamed("--yield")) checkNeeds(*yield);
    const unsigned method = methodBit(method_);
    for (const OptionSpec& option : optionTable()) {
      if (!given(option.name)) continue;
      for (const MethodRefusal& refusal : option.refusals) {
        if (refusal.methods & method) fail(option.flagName() + ": " + std::string(refusal.why));
      }
    }
    const EnteredRequirement& q = r.requirement;
    if (r.synthesised() && q.loadOhms && q.sourceOhms > 0.0) {
      const double ratio = *q.loadOhms / q.sourceOhms;
      if (!(ratio >= kLowestLoadRatio && ratio <= kHighestLoadRatio)) {
        fail("--load " + typed("load") + ": must lie from " + number(kLowestLoadRatio) + " to " +
             number(kHighestLoadRatio) + " times --impedance");
      }
    }
    for (const OptionSpec& option : optionTable()) {
      if (!given(option.name)) continue;
      for (std::string_view other : option.refusedWith) {
        if (given(other)) fail(option.flagName() + ": " + std::string(option.refusedWithWhy));
      }
    }
    for (const OptionSpec& option : optionTable()) {
      if (option.name != "yield") checkNeeds(option);
    }
    for (const OptionSpec& option : optionTable()) {
      if (!option.judge || !given(option.name)) continue;
      if (const std::optional<std::string> refused = option.judge(r)) fail(*refused);
    }
    if (r.runsTrials() && r.method != DesignMethod::kYield &&
        (r.output.format == OutputFormat::kSpice || r.output.format == OutputFormat::kTouchstone)) {
      fail(r.tolerance.tolerancePercent ? "--tolerance: only for --format text, csv or json"
                                        : "--trials: only for --format text, csv or json");
    }
    if (r.output.plotPath && r.output.outputPath && *r.output.plotPath == *r.output.outputPath) {
      fail("--plot " + typed("plot") + ": the same file as --output");
    }
    if (const auto& schematic = r.output.schematicPath) {
      if (r.output.outputPath && *schematic == *r.output.outputPath) {
        fail("--schematic " + typed("schematic") + ": the same file as --output");
      } else if (r.output.plotPath && *schematic == *r.output.plotPath) {
        fail("--schematic " + typed("schematic") + ": the same file as --plot");
      }
    }
  }

  ParsedCommandLine finish() {
    using Action = ParsedCommandLine::Action;
    if (help_) {
      result_.action = Action::kHelp;
    } else if (version_) {
      result_.action = Action::kVersion;
    } else if (options_ && error_.empty()) {
      result_.action = Action::kOptions;
    } else {
      if (error_.empty()) checkCompleteness();
      result_.action = error_.empty() ? Action::kDesign : Action::kError;
      result_.error = error_;
    }
    return std::move(result_);
  }

  ParsedCommandLine result_;
  DesignMethod method_ = DesignMethod::kTable;
  std::vector<std::string_view> givenNames_;  // canonical names, flags included
  std::vector<std::pair<std::string_view, std::string>> values_;  // as typed
  std::optional<std::string> kindText_;
  std::string error_;
  bool help_ = false;
  bool version_ = false;
  bool options_ = false;
};

// --help's entry of an option: its term in a column of 21, then its text,
// each further line of it under the first.
constexpr size_t kHelpIndent = 2;
constexpr size_t kHelpTextColumn = 23;

std::string helpEntry(const OptionSpec& option) {
  std::string term(option.helpTerm);
  if (term.empty()) {
    term = option.flagName();
    if (!option.metavar.empty()) term += " " + std::string(option.metavar);
  }
  std::string text = std::string(kHelpIndent, ' ') + term;
  std::string_view help = option.help;
  bool first = true;
  while (!help.empty()) {
    const size_t end = help.find('\n');
    const std::string_view line = help.substr(0, end);
    if (first && text.size() + 1 <= kHelpTextColumn) {
      text += std::string(kHelpTextColumn - text.size(), ' ');
    } else {
      text += "\n" + std::string(kHelpTextColumn, ' ');
    }
    text += line;
    first = false;
    help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
  }
  return text + "\n";
}

}  // namespace

ParsedCommandLine parseArguments(const std::vector<std::string>& arguments) {
  return Parser().run(arguments);
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return parseArguments(arguments);
}

std::string usageText() {
  std::string text =
      R"(usage: filtercalc-design KIND --impedance OHMS --ripple DB --attenuation DB
                         --pass MHZ[,MHZ] --stop MHZ[,MHZ] [--meet-edges]
                         [--table FILE] [--format text|csv|json|spice|touchstone]
                         [--output FILE] [--from MHZ --to MHZ --points N]
                         [--series E6|E12|E24|E48|E96|E192] [--plot FILE.svg]
                         [--schematic FILE.svg]
                         [--tolerance PERCENT [--trials N] [--seed S]
                          [--distribution uniform|normal] [--tuned] [--jobs N]]
                         [--q-inductor Q] [--q-capacitor Q] [--q-at MHZ] [--max-loss DB]
                         [--parts FILE.csv [--combine]] [--stray-capacitance PF]
       filtercalc-design KIND --synthesise --impedance OHMS --ripple DB --attenuation DB
                         --pass MHZ[,MHZ] --stop MHZ[,MHZ] [--order N] [--dual]
                         [--approximation NAME] [--load OHMS]
                         [--topology ladder|top-c|mesh [--inductance H]] [options as above]
       filtercalc-design KIND --yield P --tolerance PERCENT --impedance OHMS --ripple DB
                         --attenuation DB --pass MHZ[,MHZ] --stop MHZ[,MHZ] [options]
       filtercalc-design --help | --version | --options json

The design of the filtercalc calculator, taken off its sheet: the same table
search and the same float synthesis, with every component value at full
precision, the circuit as the sheet draws it, and a simulation of it.

)";
  for (const OptionSpec& option : optionTable()) {
    if (!option.help.empty() || !option.helpTerm.empty()) text += helpEntry(option);
  }
  text += R"(
With --tolerance, a terminal on standard error shows the trials' progress.
SIGINT, SIGTERM or SIGHUP stops the run: nothing is written, and the program
ends by the signal.

Exit status: 0 done, 1 no design fits or a file cannot be read or written,
2 a bad command line.
)";
  return text;
}

std::string optionsJson() {
  JsonWriter j;
  j.field("program", programAndVersion());
  j.beginArray("methods");
  for (const char* method : {"table", "synthesis", "yield"}) j.value(quoted(method));
  j.end();
  j.beginArray("options");
  for (const OptionSpec& option : optionTable()) {
    j.beginObject();
    j.field("name", std::string(option.name));
    if (!option.alias.empty()) j.field("alias", std::string(option.alias));
    j.field("type", optionTypeName(option.type));
    if (!option.metavar.empty()) j.field("value", std::string(option.metavar));
    if (!option.choices.empty()) {
      j.beginArray("choices");
      for (std::string_view choice : option.choices) j.value(quoted(std::string(choice)));
      j.end();
    }
    j.field("label", std::string(option.label));
    j.field("group", std::string(option.group));
    j.field("required", option.required);
    j.beginArray("methods");
    const char* const kMethodNames[] = {"table", "synthesis", "yield"};
    unsigned refused = 0;
    for (const MethodRefusal& refusal : option.refusals) refused |= refusal.methods;
    for (unsigned bit = 0; bit < 3; ++bit) {
      if (!(refused & (1u << bit))) j.value(quoted(kMethodNames[bit]));
    }
    j.end();
    if (option.selects) {
      j.field("selects", option.selects == DesignMethod::kYield ? "yield" : "synthesis");
    }
    if (!option.needsOneOf.empty()) {
      j.beginArray("needsOneOf");
      for (std::string_view needed : option.needsOneOf) j.value(quoted(std::string(needed)));
      j.end();
    }
    if (!option.refusedWith.empty()) {
      j.beginArray("refusedWith");
      for (std::string_view other : option.refusedWith) j.value(quoted(std::string(other)));
      j.end();
    }
    j.field("help", std::string(option.help));
    j.end();
  }
  j.end();
  return j.finish();
}

}  // namespace filtercalc
