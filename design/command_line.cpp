#include "design/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/answer_reader.h"
#include "control/derived_quantities.h"
#include "control/design_steps.h"
#include "design/tolerance_yield.h"
#include "engine/prototype_design.h"
#include "platform/printable_text.h"

namespace filtercalc {
namespace {

// The sweep of a netlist or a Touchstone file: enough points for any plot,
// few enough that a mistyped count cannot fill a disk.
constexpr int kMinPoints = 2;
constexpr int kMaxPoints = 1000000;

bool startsWithSpace(const std::string& text) {
  return !text.empty() && std::strchr(" \t\n\v\f\r", text[0]) != nullptr;
}

// A whole decimal integer in the 32-bit range, judged as the dialogue
// judges an answer.
std::optional<std::int32_t> parseInteger(const std::string& text) {
  std::int32_t value = 0;
  if (!parseIntegerAnswer(text, value)) return std::nullopt;
  return value;
}

// A whole real read as a float, judged as the dialogue judges a frequency:
// the same conversion, so that the same text gives the same float.
std::optional<float> parseFloat(const std::string& text) {
  float value = 0.0f;
  if (!parseRealAnswer(text, value)) return std::nullopt;
  return value;
}

std::optional<double> parseDouble(const std::string& text) {
  if (text.empty() || startsWithSpace(text)) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A whole decimal number of 64 bits without a sign, as a seed is written.
std::optional<std::uint64_t> parseUnsigned64(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || text[0] == '-' || result.ec != std::errc() || result.ptr != end) {
    return std::nullopt;
  }
  return value;
}

// An edge is usable when it is positive and stays finite in Hz.
bool isUsableEdge(float megahertz) {
  const float hertz = hertzFromMegahertz(megahertz);
  return megahertz > 0.0f && std::isfinite(hertz) && hertz > 0.0f;
}

// "MHZ" or "MHZ,MHZ": one or two edges; false on anything else.
bool parseEdges(const std::string& text, std::vector<float>& edges) {
  edges.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::optional<float> edge = parseFloat(text.substr(start, comma - start));
    if (!edge || !isUsableEdge(*edge)) return false;
    edges.push_back(*edge);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return edges.size() <= 2;
}

std::optional<FilterType> parseKind(const std::string& text) {
  if (text == "lpf") return FilterType::kLowPass;
  if (text == "hpf") return FilterType::kHighPass;
  if (text == "bpf") return FilterType::kBandPass;
  if (text == "brf") return FilterType::kBandReject;
  return std::nullopt;
}

std::optional<OutputFormat> parseFormat(const std::string& text) {
  if (text == "text") return OutputFormat::kText;
  if (text == "csv") return OutputFormat::kCsv;
  if (text == "json") return OutputFormat::kJson;
  if (text == "spice") return OutputFormat::kSpice;
  if (text == "touchstone") return OutputFormat::kTouchstone;
  return std::nullopt;
}

std::optional<std::int32_t> rippleChoiceOf(const std::string& text) {
  const std::optional<float> db = parseFloat(text);
  if (!db) return std::nullopt;
  for (std::int32_t choice = 1; choice <= kRippleChoices; ++choice) {
    if (*db == kRippleOfChoice[choice]) return choice;
  }
  return std::nullopt;
}

// "MHZ" or "MHZ,MHZ" as doubles: one or two positive finite edges.
bool parseExactEdges(const std::string& text, std::vector<double>& edges) {
  edges.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::optional<double> edge = parseDouble(text.substr(start, comma - start));
    if (!edge || !(*edge > 0.0) || !std::isfinite(*edge * 1e6)) return false;
    edges.push_back(*edge);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return edges.size() <= 2;
}

// A limit as a message writes it: "0.001", "200".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool isSynthesiseFlag(const std::string& name) {
  return name == "--synthesise" || name == "--synthesize";
}

// Options whose presence makes a synthesised design: --synthesise, and
// --yield, which implies it.
bool impliesSynthesis(const std::string& name) { return isSynthesiseFlag(name) || name == "--yield"; }

// Collects what was given, then judges it as a whole: --help and --version
// win over any error, and the first error found is the one reported.
class Parser {
 public:
  ParsedCommandLine run(int argc, const char* const* argv) {
    // The values of --impedance, --ripple, --attenuation and the edges are
    // read by the rules of the mode, so the mode is found first.
    synthesise_ = namesSynthesise(argc, argv);
    result_.request.synthesise = synthesise_;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i];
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
      if (isFlag(name)) {
        if (value) fail(name + ": takes no value");
        flag(name);
        continue;
      }
      if (!takesValue(name)) {
        fail("unknown option " + printable(name) + " (see --help)");
        continue;
      }
      if (!value) {
        if (i + 1 >= argc) {
          fail(name + ": needs a value");
          continue;
        }
        value = argv[++i];
      }
      option(name, *value);
    }
    return finish();
  }

 private:
  static bool isFlag(const std::string& name) {
    return name == "--help" || name == "-h" || name == "--version" || name == "--meet-edges" ||
           name == "--tuned" || name == "--dual" || isSynthesiseFlag(name);
  }

  // Whether the options hold --synthesise, walked as run() walks them.
  static bool namesSynthesise(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i];
      if (argument == "--") return false;
      if (argument.size() < 2 || argument[0] != '-') continue;
      const size_t equals = argument.find('=');
      const std::string name = argument.substr(0, equals);
      if (impliesSynthesis(name)) return true;
      if (equals == std::string::npos && takesValue(name)) ++i;
    }
    return false;
  }
  static bool takesValue(const std::string& name) {
    for (const char* known : {"--impedance", "--ripple", "--attenuation", "--pass", "--stop",
                              "--table", "--format", "--output", "--from", "--to", "--points",
                              "--series", "--tolerance", "--trials", "--seed", "--plot",
                              "--q-inductor", "--q-capacitor", "--q-at", "--max-loss",
                              "--order", "--distribution", "--jobs", "--yield",
                              "--approximation", "--load"}) {
      if (name == known) return true;
    }
    return false;
  }

  void fail(const std::string& message) {
    if (error_.empty()) error_ = message;
  }

  // "--ripple 0.2: must be ..."
  void refuse(const std::string& name, const std::string& value, const char* accepted) {
    fail(name + " " + printable(value) + ": " + accepted);
  }

  void positional(const std::string& argument) {
    if (kindText_) {
      fail("unexpected argument '" + printable(argument) + "' (see --help)");
      return;
    }
    kindText_ = argument;
    const std::optional<FilterType> kind = parseKind(argument);
    if (kind) {
      result_.request.kind = *kind;
    } else {
      fail("kind '" + printable(argument) + "': must be lpf, hpf, bpf or brf");
    }
  }

  void flag(const std::string& name) {
    if (name == "--help" || name == "-h") help_ = true;
    if (name == "--version") version_ = true;
    if (name == "--meet-edges") result_.request.meetEdges = true;
    if (name == "--dual") result_.request.dual = true;
    if (name == "--tuned") result_.request.tuned = true;
  }

  void option(const std::string& name, const std::string& value) {
    if (!given_.insert(name)) {
      fail(name + ": given more than once");
      return;
    }
    given_.setValue(name, value);
    DesignRequest& r = result_.request;
    if (synthesise_ && synthesised(name, value)) return;
    if (name == "--impedance") {
      const auto ohms = parseInteger(value);
      if (ohms && *ohms > 0) {
        r.impedance = *ohms;
      } else {
        refuse(name, value, "must be a whole number of ohms above 0");
      }
    } else if (name == "--ripple") {
      const auto choice = rippleChoiceOf(value);
      if (choice) {
        r.rippleChoice = *choice;
      } else {
        refuse(name, value, "must be 0.05, 0.1, 0.5 or 1.0");
      }
    } else if (name == "--attenuation") {
      const auto db = parseInteger(value);
      if (db) {
        r.attenuation = *db;
      } else {
        refuse(name, value, "must be a whole number of dB");
      }
    } else if (name == "--pass" || name == "--stop") {
      std::vector<float>& edges = name == "--pass" ? r.passMhz : r.stopMhz;
      (name == "--pass" ? r.passText : r.stopText) = value;
      if (!parseEdges(value, edges)) {
        refuse(name, value, "must be one or two positive finite numbers of MHz, as MHZ or MHZ,MHZ");
      }
    } else if (name == "--table") {
      if (value.empty()) fail("--table: needs a file name");
      r.tablePath = value;
    } else if (name == "--output") {
      if (value.empty()) fail("--output: needs a file name");
      r.outputPath = value;
    } else if (name == "--format") {
      const auto format = parseFormat(value);
      if (format) {
        r.format = *format;
      } else {
        refuse(name, value, "must be text, csv, json, spice or touchstone");
      }
    } else if (name == "--from" || name == "--to") {
      const auto mhz = parseDouble(value);
      if (mhz && *mhz > 0.0) {
        (name == "--from" ? r.fromMhz : r.toMhz) = *mhz;
      } else {
        refuse(name, value, "must be a positive finite number of MHz");
      }
    } else if (name == "--points") {
      const auto points = parseInteger(value);
      if (points && *points >= kMinPoints && *points <= kMaxPoints) {
        r.points = *points;
      } else {
        refuse(name, value, "must be a whole number from 2 to 1000000");
      }
    } else {
      bench(name, value);
    }
  }

  // The answers as --synthesise reads them: any real ripple, attenuation
  // and impedance, and the edges as doubles. True when `name` is one.
  bool synthesised(const std::string& name, const std::string& value) {
    DesignRequest& r = result_.request;
    if (name == "--impedance") {
      const auto ohms = parseDouble(value);
      if (ohms && *ohms > 0.0) {
        r.impedanceOhms = *ohms;
      } else {
        refuse(name, value, "must be a number of ohms above 0");
      }
    } else if (name == "--ripple") {
      const auto db = parseDouble(value);
      if (db && *db >= kLowestSynthesisRippleDb && *db <= kHighestSynthesisRippleDb) {
        r.rippleDb = *db;
      } else {
        refuse(name, value,
               ("must be a number of dB from " + number(kLowestSynthesisRippleDb) + " to " +
                number(kHighestSynthesisRippleDb))
                   .c_str());
      }
    } else if (name == "--attenuation") {
      const auto db = parseDouble(value);
      if (db && *db > 0.0 && *db <= kHighestSynthesisAttenuationDb) {
        r.attenuationDb = *db;
      } else {
        refuse(name, value,
               ("must be a number of dB above 0, up to " + number(kHighestSynthesisAttenuationDb))
                   .c_str());
      }
    } else if (name == "--pass" || name == "--stop") {
      std::vector<double>& edges = name == "--pass" ? r.passEdgesMhz : r.stopEdgesMhz;
      (name == "--pass" ? r.passText : r.stopText) = value;
      if (!parseExactEdges(value, edges)) {
        refuse(name, value, "must be one or two positive finite numbers of MHz, as MHZ or MHZ,MHZ");
      }
    } else {
      return false;
    }
    return true;
  }

  // The options of building it: standard parts, their tolerance, the plot.
  void bench(const std::string& name, const std::string& value) {
    DesignRequest& r = result_.request;
    if (name == "--series") {
      const auto series = parseESeries(value);
      if (series) {
        r.series = *series;
      } else {
        refuse(name, value, "must be E6, E12, E24, E48, E96 or E192");
      }
    } else if (name == "--tolerance") {
      const auto percent = parseDouble(value);
      if (percent && *percent >= 0.0 && *percent <= kMaxTolerancePercent) {
        r.tolerancePercent = *percent;
      } else {
        refuse(name, value, "must be a number of percent from 0 to 50");
      }
    } else if (name == "--trials") {
      const auto trials = parseInteger(value);
      if (trials && *trials >= 1 && *trials <= kMaxTrials) {
        r.trials = *trials;
      } else {
        refuse(name, value, "must be a whole number from 1 to 1000000");
      }
    } else if (name == "--seed") {
      const auto seed = parseUnsigned64(value);
      if (seed) {
        r.seed = *seed;
      } else {
        refuse(name, value, "must be a whole number from 0 to 18446744073709551615");
      }
    } else if (name == "--q-inductor" || name == "--q-capacitor") {
      const auto q = parseDouble(value);
      if (q && *q > 0.0) {
        (name == "--q-inductor" ? r.inductorQ : r.capacitorQ) = *q;
      } else {
        refuse(name, value, "must be a quality factor, a positive finite number");
      }
    } else if (name == "--q-at") {
      const auto mhz = parseDouble(value);
      if (mhz && *mhz > 0.0) {
        r.qAtMhz = *mhz;
      } else {
        refuse(name, value, "must be a positive finite number of MHz");
      }
    } else if (name == "--max-loss") {
      const auto db = parseDouble(value);
      if (db && *db > 0.0) {
        r.maxLossDb = *db;
      } else {
        refuse(name, value, "must be a positive finite number of dB");
      }
    } else if (name == "--order") {
      const auto order = parseInteger(value);
      if (order && *order >= kLowestSynthesisOrder && *order <= kHighestSynthesisOrder) {
        r.order = *order;
      } else {
        refuse(name, value,
               ("must be a whole number from " + std::to_string(kLowestSynthesisOrder) + " to " +
                std::to_string(kHighestSynthesisOrder))
                   .c_str());
      }
    } else if (name == "--approximation") {
      const auto approximation = approximationOfKeyword(value);
      if (approximation) {
        r.approximation = *approximation;
      } else {
        refuse(name, value,
               "must be elliptic, chebyshev, inverse-chebyshev, butterworth, bessel or legendre");
      }
    } else if (name == "--load") {
      const auto ohms = parseDouble(value);
      if (ohms && *ohms > 0.0) {
        r.loadOhms = *ohms;
      } else {
        refuse(name, value, "must be a number of ohms above 0");
      }
    } else if (name == "--yield") {
      const auto percent = parseDouble(value);
      if (percent && *percent > 0.0 && *percent <= 100.0) {
        r.yieldPercent = *percent;
      } else {
        refuse(name, value, "must be a yield in percent, above 0 and at most 100");
      }
    } else if (name == "--distribution") {
      if (value == "uniform") {
        r.distribution = ToleranceDistribution::kUniform;
      } else if (value == "normal") {
        r.distribution = ToleranceDistribution::kNormal;
      } else {
        refuse(name, value, "must be uniform or normal");
      }
    } else if (name == "--jobs") {
      const auto jobs = parseInteger(value);
      if (jobs && *jobs >= 1 && *jobs <= kMaxJobs) {
        r.jobs = *jobs;
      } else {
        refuse(name, value,
               ("must be a whole number from 1 to " + std::to_string(kMaxJobs)).c_str());
      }
    } else if (name == "--plot") {
      if (value.empty()) {
        fail("--plot: needs a file name");
      } else if (value == "-") {
        refuse(name, value, "must name a file (the plot does not go to standard output)");
      }
      r.plotPath = value;
    }
  }

  // What can be judged only once everything is read.
  void checkCompleteness() {
    const DesignRequest& r = result_.request;
    if (!kindText_) {
      fail("no filter kind: give lpf, hpf, bpf or brf (see --help)");
      return;
    }
    for (const char* required : {"--impedance", "--ripple", "--attenuation", "--pass", "--stop"}) {
      if (!given_.contains(required)) fail(std::string(required) + " is required (see --help)");
    }
    if (!error_.empty()) return;
    const size_t edges = isBandKind(r.kind) ? 2 : 1;
    const char* count = edges == 2 ? "two edges, MHZ,MHZ" : "one edge";
    const size_t passCount = r.synthesise ? r.passEdgesMhz.size() : r.passMhz.size();
    const size_t stopCount = r.synthesise ? r.stopEdgesMhz.size() : r.stopMhz.size();
    if (passCount != edges) {
      refuse("--pass", r.passText,
             (std::string("must be ") + count + " for " + kindWithArticle(r.kind)).c_str());
    } else if (stopCount != edges) {
      refuse("--stop", r.stopText,
             (std::string("must be ") + count + " for " + kindWithArticle(r.kind)).c_str());
    }
    const bool sweep = r.fromMhz || r.toMhz || r.points;
    if (sweep && r.format != OutputFormat::kSpice && r.format != OutputFormat::kTouchstone) {
      fail("--from, --to and --points: only for --format spice or touchstone");
    } else if (r.fromMhz && r.toMhz && !(*r.fromMhz < *r.toMhz)) {
      fail("--from " + given_.valueOf("--from") + ": must lie below --to " +
           given_.valueOf("--to"));
    }
    checkBenchOptions();
  }

  void checkBenchOptions() {
    const DesignRequest& r = result_.request;
    if (r.yieldPercent) {
      if (!r.tolerancePercent) fail("--yield: needs --tolerance, the parts' tolerance");
      if (r.tablePath) fail("--table: not with --yield, which designs without the table");
      if (r.meetEdges) fail("--meet-edges: not with --yield, whose designs meet every edge");
      if (r.order) fail("--order: not with --yield, which searches for the order");
    }
    if (r.synthesise) {
      if (r.tablePath) fail("--table: not with --synthesise, which designs without the table");
    } else if (r.order) {
      fail("--order: only with --synthesise");
    } else if (r.dual) {
      fail("--dual: only with --synthesise (the sheet draws one ladder)");
    } else if (r.approximation) {
      fail("--approximation: only with --synthesise (the table holds elliptic designs)");
    } else if (r.loadOhms) {
      fail("--load: only with --synthesise (the table's designs end in the source's resistance)");
    }
    if (r.synthesise && r.loadOhms && r.impedanceOhms > 0.0) {
      const double ratio = *r.loadOhms / r.impedanceOhms;
      if (!(ratio >= kLowestPrototypeLoadOhms && ratio <= kHighestPrototypeLoadOhms)) {
        fail("--load " + given_.valueOf("--load") + ": must lie from " +
             number(kLowestPrototypeLoadOhms) + " to " + number(kHighestPrototypeLoadOhms) +
             " times --impedance");
      }
    }
    if (!r.tolerancePercent) {
      if (r.trials) fail("--trials: only with --tolerance");
      if (r.seed) fail("--seed: only with --tolerance");
      if (r.distribution) fail("--distribution: only with --tolerance");
      if (r.tuned) fail("--tuned: only with --tolerance");
      if (r.jobs) fail("--jobs: only with --tolerance");
    } else if (!r.yieldPercent &&
               (r.format == OutputFormat::kSpice || r.format == OutputFormat::kTouchstone)) {
      fail("--tolerance: only for --format text, csv or json");
    }
    if (!r.inductorQ && !r.capacitorQ) {
      if (r.qAtMhz) fail("--q-at: only with --q-inductor or --q-capacitor");
      if (r.maxLossDb) fail("--max-loss: only with --q-inductor or --q-capacitor");
    }
    if (r.plotPath && r.outputPath && *r.plotPath == *r.outputPath) {
      fail("--plot " + given_.valueOf("--plot") + ": the same file as --output");
    }
  }

  ParsedCommandLine finish() {
    using Action = ParsedCommandLine::Action;
    if (help_) {
      result_.action = Action::kHelp;
    } else if (version_) {
      result_.action = Action::kVersion;
    } else {
      if (error_.empty()) checkCompleteness();
      result_.action = error_.empty() ? Action::kDesign : Action::kError;
      result_.error = error_;
    }
    return result_;
  }

  // The options seen, with their values as typed.
  class GivenOptions {
   public:
    bool insert(const std::string& name) {
      for (const auto& [seen, value] : options_) {
        if (seen == name) return false;
      }
      options_.push_back({name, {}});
      return true;
    }
    bool contains(const std::string& name) const {
      for (const auto& [seen, value] : options_) {
        if (seen == name) return true;
      }
      return false;
    }
    void setValue(const std::string& name, const std::string& value) {
      for (auto& [seen, stored] : options_) {
        if (seen == name) stored = value;
      }
    }
    std::string valueOf(const std::string& name) const {
      for (const auto& [seen, value] : options_) {
        if (seen == name) return printable(value);
      }
      return {};
    }

   private:
    std::vector<std::pair<std::string, std::string>> options_;
  };

  ParsedCommandLine result_;
  GivenOptions given_;
  bool synthesise_ = false;
  std::optional<std::string> kindText_;
  std::string error_;
  bool help_ = false;
  bool version_ = false;
};

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  return Parser().run(argc, argv);
}

std::string usageText() {
  return R"(usage: filtercalc-design KIND --impedance OHMS --ripple DB --attenuation DB
                         --pass MHZ[,MHZ] --stop MHZ[,MHZ] [--meet-edges]
                         [--table FILE] [--format text|csv|json|spice|touchstone]
                         [--output FILE] [--from MHZ --to MHZ --points N]
                         [--series E6|E12|E24|E48|E96|E192] [--plot FILE.svg]
                         [--tolerance PERCENT [--trials N] [--seed S]
                          [--distribution uniform|normal] [--tuned] [--jobs N]]
                         [--q-inductor Q] [--q-capacitor Q] [--q-at MHZ] [--max-loss DB]
       filtercalc-design KIND --synthesise --impedance OHMS --ripple DB --attenuation DB
                         --pass MHZ[,MHZ] --stop MHZ[,MHZ] [--order N] [--dual]
                         [--approximation NAME] [--load OHMS] [options as above]
       filtercalc-design KIND --yield P --tolerance PERCENT --impedance OHMS --ripple DB
                         --attenuation DB --pass MHZ[,MHZ] --stop MHZ[,MHZ] [options]

The design of the filtercalc calculator, taken off its sheet: the same table
search and the same float synthesis, with every component value at full
precision, the circuit as the sheet draws it, and a simulation of it.

  KIND                 lpf, hpf, bpf or brf
  --impedance OHMS     terminating impedance, a whole number above 0
  --ripple DB          pass-band ripple: 0.05, 0.1, 0.5 or 1.0
  --attenuation DB     stop-band attenuation to guarantee, a whole number
  --pass MHZ[,MHZ]     pass-band edge (lpf: cutout, hpf: cutout), or the two
                       pass-band edges (bpf, brf), in either order
  --stop MHZ[,MHZ]     stop-band edge (lpf, hpf: bottom), or the two
                       stop-band edges (bpf, brf), in either order
  --meet-edges         a design that meets all four entered band edges: k and
                       the bandwidth from the band transformation of the
                       edges, and no k tolerance in the search. It differs
                       from the calculator's sheet.
  --table FILE         the design table; default ./flda.c, then the
                       installed share/filtercalc/flda.c
  --synthesise, --synthesize
                       a design computed for the entered edges instead of
                       the table's: any ripple from 0.001 to 3 dB, any
                       attenuation above 0 up to 200 dB, any impedance above
                       0; k and the bandwidth from all the edges (as
                       --meet-edges); verified by simulation before it is
                       shown. It differs from the calculator's sheet
  --order N            with --synthesise: the order, 2 to 25; by default the
                       lowest that reaches the attenuation at the stop edges
                       (and that the terminations can take)
  --approximation NAME with --synthesise: the response (default elliptic).
                       For every one the pass edge is where the loss
                       reaches --ripple: --ripple 3 makes it the 3 dB edge.
                         elliptic: equiripple in both bands, the ripple in
                           the pass band, at least the attenuation from the
                           stop edge on
                         chebyshev: an equiripple pass band at exactly the
                           ripple, a monotonic stop band; an even order only
                           between terminations of its own ratio (odd ones
                           between any)
                         inverse-chebyshev: a monotonic pass band, at most
                           the ripple at the pass edge, and an equiripple
                           stop band at exactly the attenuation from the
                           stop edge on
                         butterworth: maximally flat, exactly the ripple at
                           the pass edge
                         bessel: the classical maximally flat delay
                           (Bessel polynomial) response, exactly the ripple
                           at the pass edge; it gains little attenuation
                           with order
                         legendre: the steepest monotonic (optimum L)
                           response, exactly the ripple at the pass edge
  --dual               with --synthesise: the dual ladder, every series
                       branch a shunt one and back, L for C, the traps shunt
                       series-LC legs; the same response
  --load OHMS          with --synthesise: the load resistance (the source is
                       --impedance), 0.001 to 1000 times it. The loss then
                       includes the flat mismatch loss
                       10 log10((Rs + RL)^2 / (4 Rs RL)), and the ripple and
                       the attenuation are judged on top of it
  --yield P            design for a yield of P percent (above 0, at most 100)
                       with --tolerance: the lowest order, and the margins
                       (a smaller design ripple, a larger design k) whose
                       builds meet the entered requirement in P % of random
                       trials; implies --synthesise. The figure shown comes
                       from a fresh Monte Carlo of the chosen design
                       (--trials of them, default 10000)
  --format FORMAT      text (default): the design, the components, the
                         resonators and the check, for a person
                       csv, json: the same for scripts (field names in the
                         README; json "components" hold "name" and "value")
                       spice: a netlist for ngspice -b and other simulators
                       touchstone: Touchstone 1.1 S-parameters of the ladder,
                         both ports referred to the source's resistance
  --output FILE        write to FILE (atomically) instead of standard output
  --from MHZ --to MHZ --points N
                       the sweep of spice and touchstone (N from 2 to
                       1000000); by default the span shows both bands
  --series SERIES      standard parts: every component rounded to the nearest
                       value of E6, E12, E24, E48, E96 or E192 (on a log
                       scale), the check repeated for them, the resonators
                       to tune where they miss; spice and touchstone use them
  --tolerance PERCENT  the yield of parts within +-PERCENT (0 to 50) of their
                       values (the standard ones with --series): the share
                       of random trials that meet the ripple and the
                       guarantee, with its 95 % Wilson interval, and the
                       5th, 50th and 95th percentiles and the worst of the
                       losses (text, csv and json)
  --trials N           trials of --tolerance, 1 to 1000000 (default 1000)
  --seed S             the random seed of --tolerance, 0 to 2^64-1; without
                       it one is chosen and shown, to repeat the run. Trial
                       t draws its parts, in the sheet's order, from
                       Philox4x64-10 with the key (S, 0) and the counters
                       (0, t, 0, 0), (1, t, 0, 0), ..., each 64-bit word's
                       top 53 bits a number in [0, 1)
  --distribution DIST  uniform (default): evenly within +-PERCENT; normal:
                       sigma PERCENT/3, truncated at +-PERCENT (by inverting
                       its distribution function, one draw per part)
  --tuned              also the yield when each resonant pair's capacitor
                       is trimmed, after the draw, until the pair resonates
                       at its target, from the same draws
  --jobs N             the trials' threads, 1 to 1024; by default the
                       processors the program may use. The figures are the
                       same for any N
  --plot FILE.svg      also write the insertion loss as an SVG picture: the
                       exact, the printed and the standard-value circuit,
                       and the requirement; with --tolerance 50 trials
                       behind them and histograms of their losses
  --q-inductor Q, --q-capacitor Q
                       real parts: the quality factor of every inductor or
                       capacitor (either or both; lossless without). Q holds
                       at --q-at: each inductor L gets a fixed series
                       resistance 2 pi f L / Q, each capacitor C a fixed
                       parallel resistance Q / (2 pi f C), and everything
                       (check, netlist, Touchstone, plot, --series,
                       --tolerance) uses them. The pass band is then judged
                       by its flatness (largest less smallest loss within the
                       ripple) and its loss is shown apart
  --q-at MHZ           where Q holds; default the pass edge (lpf, hpf) or the
                       centre (bpf, brf)
  --max-loss DB        with real parts: the largest pass-band loss allowed
  --help, --version

With --tolerance, a terminal on standard error shows the trials' progress.
SIGINT, SIGTERM or SIGHUP stops the run: nothing is written, and the program
ends by the signal.

Exit status: 0 done, 1 no design fits or a file cannot be read or written,
2 a bad command line.
)";
}

}  // namespace filtercalc
