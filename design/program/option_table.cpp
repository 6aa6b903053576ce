#include "design/program/option_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "design/making/calculator_design.h"
#include "design/making/predistorted_design.h"
#include "design/making/synthesised_design.h"
#include "design/parts/e_series.h"
#include "design/program/frequency_text.h"
#include "design/yield/tolerance_yield.h"
#include "engine/approximation.h"
#include "platform/printable_text.h"
#include "sheets/engineering.h"

namespace filtercalc {
namespace {

constexpr double kMegahertz = 1e6;
// The sweep of a netlist or a Touchstone file: enough points for any plot,
// few enough that a mistyped count cannot fill a disk.
constexpr int kMinPoints = 2;
constexpr int kMaxPoints = 1000000;

using Value = std::string_view;

// ---------------------------------------------------------------------------
// How values are read. Numbers are read whole and strictly, as the
// dialogue reads its answers: a value with anything left over, or one that
// is not finite, is refused.

bool startsWithSpace(Value text) {
  return !text.empty() && std::strchr(" \t\n\v\f\r", text[0]) != nullptr;
}

std::optional<double> readDouble(Value value) {
  const std::string text(value);
  if (text.empty() || startsWithSpace(text)) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// A whole decimal integer in the 32-bit range, judged as the dialogue
// judges an answer.
std::optional<int> readInteger(Value value) {
  const std::optional<double> number = calculatorWholeNumber(value);
  if (!number) return std::nullopt;
  return static_cast<int>(*number);
}

// A whole decimal number of 64 bits without a sign, as a seed is written.
std::optional<std::uint64_t> readUnsigned64(Value text) {
  std::uint64_t number = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number);
  if (text.empty() || text[0] == '-' || result.ec != std::errc() || result.ptr != end) {
    return std::nullopt;
  }
  return number;
}

// "MHZ" or "MHZ,MHZ": one or two edges, each read by `edge` into Hz; false
// on anything else.
template <typename ReadEdge>
bool readEdges(Value text, std::vector<double>& hertz, const ReadEdge& edge) {
  hertz.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::optional<double> one =
        edge(text.substr(start, comma == Value::npos ? Value::npos : comma - start));
    if (!one) return false;
    hertz.push_back(*one);
    if (comma == Value::npos) break;
    start = comma + 1;
  }
  return hertz.size() <= 2;
}

// The table method's edge: the dialogue's float of MHz, as the float of Hz
// the record keeps. A unit moves the decimal point of the text typed, and
// the dialogue's own reader reads the numeral of MHz that gives
// (frequency_text.h): "1.5kHz" is the float the dialogue makes of
// "1.5e-3", or of "0.0015".
std::optional<double> calculatorEdge(Value typed) {
  if (!hasUnit(typed)) return calculatorEdgeHertz(typed);
  const std::optional<std::string> numeral = numeralWithUnitIn(typed, kMegahertzExponent);
  if (!numeral) return std::nullopt;
  return calculatorEdgeHertz(*numeral);
}

// A frequency for the engine, in Hz, positive and finite: a bare number of
// MHz times 10^6, or a number with its unit read as its numeral of Hz, the
// decimal value times its power of ten rounded once.
std::optional<double> exactFrequency(Value typed) {
  std::optional<double> hertz;
  if (!hasUnit(typed)) {
    const std::optional<double> megahertz = readDouble(typed);
    if (megahertz) hertz = *megahertz * kMegahertz;
  } else if (const auto numeral = numeralWithUnitIn(typed, kHertzExponent)) {
    hertz = readDouble(*numeral);
  }
  if (!hertz || !(*hertz > 0.0) || !std::isfinite(*hertz)) return std::nullopt;
  return hertz;
}

// The engine's edge: any positive frequency that stays finite in Hz.
std::optional<double> exactEdge(Value typed) { return exactFrequency(typed); }

// What a frequency option accepts, for its refusal.
constexpr char kFrequencyForms[] =
    "a number of MHz, or a number and its unit Hz, kHz, MHz or GHz (455kHz, 2.4GHz)";

// A limit as a message writes it: "0.001", "200".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// "--ripple 0.2: must be ..."
std::string refusal(Value name, Value value, const std::string& accepted) {
  return "--" + std::string(name) + " " + printable(value) + ": " + accepted;
}

using Refusal = std::optional<std::string>;

template <typename T>
Refusal take(std::optional<T> read, bool accepted, T& into, Value name, Value value,
             const std::string& otherwise) {
  if (read && accepted) {
    into = *read;
    return std::nullopt;
  }
  return refusal(name, value, otherwise);
}

template <typename T>
Refusal take(std::optional<T> read, bool accepted, std::optional<T>& into, Value name, Value value,
             const std::string& otherwise) {
  if (read && accepted) {
    into = *read;
    return std::nullopt;
  }
  return refusal(name, value, otherwise);
}

// A positive finite number.
bool positive(const std::optional<double>& x) { return x && *x > 0.0; }

// ---------------------------------------------------------------------------
// The rules.

// The table method's refusal of a value that the engine takes ends by
// naming --synthesise, which designs it: the table holds four ripples and
// whole ohms and dB, the engine any of its range.
Refusal orSynthesise(Refusal refused, bool synthesisTakes, const std::string& what) {
  if (refused && synthesisTakes) *refused += "; --synthesise designs " + what;
  return refused;
}

Refusal readSynthesisImpedance(Value v, DesignRequest& r) {
  const auto ohms = readDouble(v);
  return take(ohms, positive(ohms), r.requirement.sourceOhms, "impedance", v,
              "must be a number of ohms above 0");
}

Refusal readImpedance(Value v, DesignMethod method, DesignRequest& r) {
  if (method == DesignMethod::kTable) {
    const auto ohms = calculatorWholeNumber(v);
    DesignRequest engine;
    return orSynthesise(take(ohms, positive(ohms), r.requirement.sourceOhms, "impedance", v,
                             "must be a whole number of ohms above 0"),
                        !readSynthesisImpedance(v, engine), "any impedance above 0");
  }
  return readSynthesisImpedance(v, r);
}

Refusal readSynthesisRipple(Value v, DesignRequest& r) {
  const auto db = readDouble(v);
  return take(db, db && *db >= kLowestSynthesisRippleDb && *db <= kHighestSynthesisRippleDb,
              r.requirement.rippleDb, "ripple", v,
              "must be a number of dB from " + number(kLowestSynthesisRippleDb) + " to " +
                  number(kHighestSynthesisRippleDb));
}

Refusal readRipple(Value v, DesignMethod method, DesignRequest& r) {
  if (method == DesignMethod::kTable) {
    const auto db = calculatorRippleDb(v);
    DesignRequest engine;
    return orSynthesise(
        take(db, true, r.requirement.rippleDb, "ripple", v, "must be 0.05, 0.1, 0.5 or 1.0"),
        !readSynthesisRipple(v, engine),
        "any ripple from " + number(kLowestSynthesisRippleDb) + " to " +
            number(kHighestSynthesisRippleDb) + " dB");
  }
  return readSynthesisRipple(v, r);
}

Refusal readSynthesisAttenuation(Value v, DesignRequest& r) {
  const auto db = readDouble(v);
  return take(db, positive(db) && *db <= kHighestSynthesisAttenuationDb,
              r.requirement.attenuationDb, "attenuation", v,
              "must be a number of dB above 0, up to " + number(kHighestSynthesisAttenuationDb));
}

Refusal readAttenuation(Value v, DesignMethod method, DesignRequest& r) {
  if (method == DesignMethod::kTable) {
    DesignRequest engine;
    return orSynthesise(take(calculatorWholeNumber(v), true, r.requirement.attenuationDb,
                             "attenuation", v, "must be a whole number of dB"),
                        !readSynthesisAttenuation(v, engine),
                        "any attenuation above 0 up to " +
                            number(kHighestSynthesisAttenuationDb) + " dB");
  }
  return readSynthesisAttenuation(v, r);
}

Refusal readBand(Value name, Value v, DesignMethod method, EnteredEdges& edges) {
  edges.text = std::string(v);
  const bool read = method == DesignMethod::kTable ? readEdges(v, edges.hertz, calculatorEdge)
                                                   : readEdges(v, edges.hertz, exactEdge);
  if (read) return std::nullopt;
  return refusal(name, v,
                 std::string("must be one or two positive finite frequencies, as F or F,F, "
                             "each ") +
                     kFrequencyForms);
}

Refusal readPass(Value v, DesignMethod method, DesignRequest& r) {
  return readBand("pass", v, method, r.requirement.pass);
}

Refusal readStop(Value v, DesignMethod method, DesignRequest& r) {
  return readBand("stop", v, method, r.requirement.stop);
}

Refusal readMeetEdges(Value, DesignMethod, DesignRequest& r) {
  r.table.meetEdges = true;
  return std::nullopt;
}

// A file's name: anything but the empty text.
Refusal readFileName(Value name, Value v, std::optional<std::string>& into) {
  into = std::string(v);
  if (v.empty()) return "--" + std::string(name) + ": needs a file name";
  return std::nullopt;
}

Refusal readTable(Value v, DesignMethod, DesignRequest& r) {
  return readFileName("table", v, r.table.tablePath);
}

Refusal readSynthesise(Value, DesignMethod, DesignRequest&) { return std::nullopt; }

Refusal readOrder(Value v, DesignMethod, DesignRequest& r) {
  const auto order = readInteger(v);
  return take(order, order && *order >= kLowestSynthesisOrder && *order <= kHighestSynthesisOrder,
              r.synthesis.order, "order", v,
              "must be a whole number from " + std::to_string(kLowestSynthesisOrder) + " to " +
                  std::to_string(kHighestSynthesisOrder));
}

Refusal readApproximation(Value v, DesignMethod, DesignRequest& r) {
  return take(approximationOfKeyword(v), true, r.synthesis.approximation, "approximation", v,
              "must be elliptic, chebyshev, inverse-chebyshev, butterworth, bessel or legendre");
}

Refusal readDual(Value, DesignMethod, DesignRequest& r) {
  r.synthesis.dual = true;
  return std::nullopt;
}

Refusal readLoad(Value v, DesignMethod, DesignRequest& r) {
  const auto ohms = readDouble(v);
  return take(ohms, positive(ohms), r.requirement.loadOhms, "load", v,
              "must be a number of ohms above 0");
}

Refusal readPredistort(Value, DesignMethod, DesignRequest& r) {
  r.synthesis.predistort = true;
  return std::nullopt;
}

Refusal readYield(Value v, DesignMethod, DesignRequest& r) {
  const auto percent = readDouble(v);
  return take(percent, positive(percent) && *percent <= 100.0, r.yieldPercent, "yield", v,
              "must be a yield in percent, above 0 and at most 100");
}

Refusal readFormat(Value v, DesignMethod, DesignRequest& r) {
  std::optional<OutputFormat> format;
  if (v == "text") format = OutputFormat::kText;
  if (v == "csv") format = OutputFormat::kCsv;
  if (v == "json") format = OutputFormat::kJson;
  if (v == "spice") format = OutputFormat::kSpice;
  if (v == "touchstone") format = OutputFormat::kTouchstone;
  return take(format, true, r.output.format, "format", v,
              "must be text, csv, json, spice or touchstone");
}

Refusal readOutput(Value v, DesignMethod, DesignRequest& r) {
  return readFileName("output", v, r.output.outputPath);
}

Refusal readSweepEnd(Value name, Value v, std::optional<double>& hertz) {
  const auto read = exactFrequency(v);
  if (!read) {
    return refusal(name, v, std::string("must be a positive finite frequency, ") + kFrequencyForms);
  }
  hertz = *read;
  return std::nullopt;
}

Refusal readFrom(Value v, DesignMethod, DesignRequest& r) {
  return readSweepEnd("from", v, r.output.fromHertz);
}

Refusal readTo(Value v, DesignMethod, DesignRequest& r) {
  return readSweepEnd("to", v, r.output.toHertz);
}

Refusal readPoints(Value v, DesignMethod, DesignRequest& r) {
  const auto points = readInteger(v);
  return take(points, points && *points >= kMinPoints && *points <= kMaxPoints, r.output.points,
              "points", v,
              "must be a whole number from " + std::to_string(kMinPoints) + " to " +
                  std::to_string(kMaxPoints));
}

Refusal readSeries(Value v, DesignMethod, DesignRequest& r) {
  return take(parseESeries(v), true, r.build.series, "series", v,
              "must be E6, E12, E24, E48, E96 or E192");
}

Refusal readTolerance(Value v, DesignMethod, DesignRequest& r) {
  const auto percent = readDouble(v);
  return take(percent, percent && *percent >= 0.0 && *percent <= kMaxTolerancePercent,
              r.tolerance.tolerancePercent, "tolerance", v,
              "must be a number of percent from 0 to " + number(kMaxTolerancePercent));
}

Refusal readTrials(Value v, DesignMethod, DesignRequest& r) {
  const auto trials = readInteger(v);
  return take(trials, trials && *trials >= 1 && *trials <= kMaxTrials, r.tolerance.trials,
              "trials", v, "must be a whole number from 1 to " + std::to_string(kMaxTrials));
}

Refusal readSeed(Value v, DesignMethod, DesignRequest& r) {
  return take(readUnsigned64(v), true, r.tolerance.seed, "seed", v,
              "must be a whole number from 0 to 18446744073709551615");
}

Refusal readDistribution(Value v, DesignMethod, DesignRequest& r) {
  std::optional<ToleranceDistribution> distribution;
  if (v == "uniform") distribution = ToleranceDistribution::kUniform;
  if (v == "normal") distribution = ToleranceDistribution::kNormal;
  return take(distribution, true, r.tolerance.distribution, "distribution", v,
              "must be uniform or normal");
}

Refusal readTuned(Value, DesignMethod, DesignRequest& r) {
  r.tolerance.tuned = true;
  return std::nullopt;
}

Refusal readJobs(Value v, DesignMethod, DesignRequest& r) {
  const auto jobs = readInteger(v);
  return take(jobs, jobs && *jobs >= 1 && *jobs <= kMaxJobs, r.tolerance.jobs, "jobs", v,
              "must be a whole number from 1 to " + std::to_string(kMaxJobs));
}

Refusal readPlot(Value v, DesignMethod, DesignRequest& r) {
  r.output.plot = true;
  if (const Refusal refused = readFileName("plot", v, r.output.plotPath)) return refused;
  if (v == "-") return refusal("plot", v, "must name a file (the plot does not go to standard output)");
  return std::nullopt;
}

// --schematic: the ladder drawn (design/writers/report_schematic.h).
Refusal readSchematic(Value v, DesignMethod, DesignRequest& r) {
  if (const Refusal refused = readFileName("schematic", v, r.output.schematicPath)) return refused;
  if (v == "-") {
    return refusal("schematic", v, "must name a file (the schematic does not go to standard output)");
  }
  return std::nullopt;
}

Refusal readQuality(Value name, Value v, std::optional<double>& q) {
  const auto read = readDouble(v);
  return take(read, positive(read), q, name, v,
              "must be a quality factor, a positive finite number");
}

Refusal readInductorQ(Value v, DesignMethod, DesignRequest& r) {
  return readQuality("q-inductor", v, r.build.inductorQ);
}

Refusal readCapacitorQ(Value v, DesignMethod, DesignRequest& r) {
  return readQuality("q-capacitor", v, r.build.capacitorQ);
}

Refusal readQAt(Value v, DesignMethod, DesignRequest& r) {
  return readSweepEnd("q-at", v, r.build.qAtHertz);
}

Refusal readMaxLoss(Value v, DesignMethod, DesignRequest& r) {
  const auto db = readDouble(v);
  return take(db, positive(db), r.build.maxLossDb, "max-loss", v,
              "must be a positive finite number of dB");
}

// ---- real parts from a list ----------------------------------------------

Refusal readParts(Value v, DesignMethod, DesignRequest& r) {
  return readFileName("parts", v, r.build.partsPath);
}

Refusal readCombine(Value, DesignMethod, DesignRequest& r) {
  r.build.combine = true;
  return std::nullopt;
}

// Picofarads, as a board's strays are measured; at most a microfarad.
constexpr double kPicofarad = 1e-12;
constexpr double kMostStrayPicofarads = 1e6;

Refusal readStrayCapacitance(Value v, DesignMethod, DesignRequest& r) {
  const auto pf = readDouble(v);
  if (!positive(pf) || *pf > kMostStrayPicofarads) {
    return refusal("stray-capacitance", v,
                   "must be a number of pF above 0, at most " + number(kMostStrayPicofarads));
  }
  r.build.strayFarads = *pf * kPicofarad;
  return std::nullopt;
}

// ---------------------------------------------------------------------------

Refusal readNothing(Value, DesignMethod, DesignRequest&) { return std::nullopt; }

// ---------------------------------------------------------------------------
// The coupled-resonator forms: --topology and --inductance.

// "ladder", "top-c" or "mesh". The table's designs are ladders: a coupled
// form there is refused by the method, the ladder taken as it is.
Refusal readTopology(Value v, DesignMethod method, DesignRequest& r) {
  if (v == "ladder") {
    r.synthesis.coupled.reset();
    return std::nullopt;
  }
  for (CoupledTopology topology : {CoupledTopology::kTopC, CoupledTopology::kMesh}) {
    if (v != topologyKeyword(topology)) continue;
    if (method == DesignMethod::kTable) {
      return refusal("topology", v,
                     "only with --synthesise or --yield (the table's designs are ladders)");
    }
    r.synthesis.coupled = topology;
    return std::nullopt;
  }
  return refusal("topology", v, "must be ladder, top-c or mesh");
}

// Henries as the sheets print a value: a number and one SI prefix letter
// ("2.2u", "470n", "1m"), read as one decimal number so that "24.4666n" is
// the double nearest 24.4666e-9; or a plain number ("2.2e-6").
std::optional<double> readHenries(Value value) {
  if (value.size() > 1) {
    const std::optional<int> exponent = prefixExponent(value.back());
    if (exponent && *exponent != 0) {
      const Value mantissa = value.substr(0, value.size() - 1);
      if (!readDouble(mantissa) || mantissa.find_first_of("eE") != Value::npos) {
        return std::nullopt;
      }
      return readDouble(std::string(mantissa) + "e" + std::to_string(3 * *exponent));
    }
  }
  return readDouble(value);
}

Refusal readInductance(Value v, DesignMethod, DesignRequest& r) {
  const auto henries = readHenries(v);
  return take(henries, positive(henries), r.synthesis.inductanceHenries, "inductance", v,
              "must be a positive number of henries, plain (2.2e-6) or with an SI prefix "
              "(2.2u, 470n)");
}

// A coupled form is a band-pass filter of an all-pole prototype, in its
// own pattern.
Refusal judgeTopology(const DesignRequest& r) {
  if (!r.synthesis.coupled) return std::nullopt;
  const std::string given = "--topology " + std::string(topologyKeyword(*r.synthesis.coupled));
  if (r.requirement.kind != FilterType::kBandPass) {
    return given + ": only for a bpf (the coupled-resonator forms are band-pass filters), not " +
           kindWithArticle(r.requirement.kind);
  }
  const Approximation a = r.synthesis.approximation;
  if (a == Approximation::kElliptic || a == Approximation::kInverseChebyshev) {
    return given + ": not with the " + std::string(approximationKeyword(a)) + " approximation" +
           (a == Approximation::kElliptic ? " (the default of --approximation)" : "") +
           ", whose traps a coupled form has no place for; give --approximation chebyshev, "
           "butterworth, bessel or legendre";
  }
  if (r.synthesis.dual) {
    return given + ": not with --dual, the dual of the ladder's pattern (mesh is top-C's dual)";
  }
  return std::nullopt;
}

// An approximation with transmission zeros has no predistortion.
Refusal judgePredistort(const DesignRequest& r) { return refusedPredistortion(r); }

Refusal judgeInductance(const DesignRequest& r) {
  if (r.synthesis.coupled) return std::nullopt;
  return std::string("--inductance: only with --topology top-c or mesh, whose inductors are all "
                     "of one value");
}

// ---------------------------------------------------------------------------
// The table.

constexpr std::string_view kKinds[] = {"lpf", "hpf", "bpf", "brf"};
constexpr std::string_view kFormats[] = {"text", "csv", "json", "spice", "touchstone"};
constexpr std::string_view kSeries[] = {"E6", "E12", "E24", "E48", "E96", "E192"};
constexpr std::string_view kApproximationKeywords[] = {
    "elliptic", "chebyshev", "inverse-chebyshev", "butterworth", "bessel", "legendre"};
constexpr std::string_view kDistributions[] = {"uniform", "normal"};
constexpr std::string_view kOptionsFormats[] = {"json"};

constexpr MethodRefusal kNotForTable[] = {
    {kSynthesisMethod, "not with --synthesise, which designs without the table"},
    {kYieldMethod, "not with --yield, which designs without the table"}};
constexpr MethodRefusal kMeetEdgesRefusals[] = {
    {kYieldMethod, "not with --yield, whose designs meet every edge"}};
constexpr MethodRefusal kOrderRefusals[] = {
    {kTableMethod, "only with --synthesise"},
    {kYieldMethod, "not with --yield, which searches for the order"}};
constexpr MethodRefusal kApproximationRefusals[] = {
    {kTableMethod, "only with --synthesise (the table holds elliptic designs)"}};
constexpr MethodRefusal kDualRefusals[] = {
    {kTableMethod, "only with --synthesise (the sheet draws one ladder)"}};
constexpr MethodRefusal kLoadRefusals[] = {
    {kTableMethod, "only with --synthesise (the table's designs end in the source's resistance)"}};

constexpr std::string_view kTopologies[] = {"ladder", "top-c", "mesh"};
constexpr MethodRefusal kInductanceRefusals[] = {
    {kTableMethod, "only with --synthesise or --yield and --topology top-c or mesh"}};
constexpr MethodRefusal kPredistortRefusals[] = {
    {kTableMethod, "only with --synthesise or --yield (the table's designs are lossless)"}};

constexpr std::string_view kNeedsTolerance[] = {"tolerance"};
constexpr std::string_view kNeedsQuality[] = {"q-inductor", "q-capacitor"};
// A parts list gives every part its tolerance and its Q.
constexpr std::string_view kNeedsToleranceOrParts[] = {"tolerance", "parts"};
constexpr std::string_view kNeedsTrials[] = {"tolerance", "trials", "yield"};
constexpr std::string_view kNeedsLosses[] = {"q-inductor", "q-capacitor", "parts"};
constexpr std::string_view kNeedsParts[] = {"parts"};
constexpr std::string_view kNotWithParts[] = {"parts"};

const OptionSpec kOptions[] = {
    {"kind", "", "", OptionType::kKind, kKinds, "Kind", "requirement", true, {}, {}, {}, "",
     nullptr, "KIND", R"(lpf, hpf, bpf or brf)"},
    {"impedance", "", "OHMS", OptionType::kNumber, {}, "Impedance (ohms)", "requirement", true,
     {}, {}, {}, "", readImpedance, "", R"(terminating impedance, a whole number above 0)"},
    {"ripple", "", "DB", OptionType::kNumber, {}, "Ripple (dB)", "requirement", true, {}, {}, {},
     "", readRipple, "", R"(pass-band ripple: 0.05, 0.1, 0.5 or 1.0)"},
    {"attenuation", "", "DB", OptionType::kNumber, {}, "Attenuation (dB)", "requirement", true,
     {}, {}, {}, "", readAttenuation, "", R"(stop-band attenuation to guarantee, a whole number)"},
    {"pass", "", "MHZ[,MHZ]", OptionType::kEdges, {}, "Pass-band edges (MHz)", "requirement",
     true, {}, {}, {}, "", readPass, "",
     R"(pass-band edge (lpf: cutout, hpf: cutout), or the two
pass-band edges (bpf, brf), in either order. A bare
number is MHz, or give the unit: 50Hz, 455kHz, 2.4GHz
(Hz, kHz or KHz, MHz, GHz). Every pass-band figure
(loss, group delay, return loss) takes an open pass
band (hpf; brf above its upper edge) up to 1000 times
its edge, and one down to DC (lpf; brf below its
lower edge) from its edge / 1000)"},
    {"stop", "", "MHZ[,MHZ]", OptionType::kEdges, {}, "Stop-band edges (MHz)", "requirement",
     true, {}, {}, {}, "", readStop, "",
     R"(stop-band edge (lpf, hpf: bottom), or the two
stop-band edges (bpf, brf), in either order; MHz, or
with a unit as --pass)"},
    {"meet-edges", "", "", OptionType::kFlag, {}, "Meet all four edges", "method", false, {},
     kMeetEdgesRefusals, {}, "", readMeetEdges, "",
     R"(a design that meets all four entered band edges: k and
the bandwidth from the band transformation of the
edges, and no k tolerance in the search. It differs
from the calculator's sheet.)"},
    {"table", "", "FILE", OptionType::kFile, {}, "Design table", "method", false, {},
     kNotForTable, {}, "", readTable, "",
     R"(the design table; default ./flda.c, then the
installed share/filtercalc/flda.c)"},
    {"synthesise", "synthesize", "", OptionType::kFlag, {}, "Synthesise", "method", false,
     DesignMethod::kSynthesis, {}, {}, "", readSynthesise, "--synthesise, --synthesize",
     R"(a design computed for the entered edges instead of
the table's: any ripple from 0.001 to 3 dB, any
attenuation above 0 up to 200 dB, any impedance above
0; k and the bandwidth from all the edges (as
--meet-edges); verified by simulation before it is
shown. It differs from the calculator's sheet)"},
    {"order", "", "N", OptionType::kWholeNumber, {}, "Order", "synthesis", false, {},
     kOrderRefusals, {}, "", readOrder, "",
     R"(with --synthesise: the order, 2 to 25; by default the
lowest that reaches the attenuation at the stop edges
(and that the terminations can take))"},
    {"approximation", "", "NAME", OptionType::kChoice, kApproximationKeywords, "Approximation",
     "synthesis", false, {}, kApproximationRefusals, {}, "", readApproximation, "",
     R"(with --synthesise: the response (default elliptic).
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
    response, exactly the ripple at the pass edge)"},
    {"dual", "", "", OptionType::kFlag, {}, "Dual ladder", "synthesis", false, {}, kDualRefusals,
     {}, "", readDual, "",
     R"(with --synthesise: the dual ladder, every series
branch a shunt one and back, L for C, the traps shunt
series-LC legs; the same response)"},
    {"load", "", "OHMS", OptionType::kNumber, {}, "Load (ohms)", "synthesis", false, {},
     kLoadRefusals, {}, "", readLoad, "",
     R"(with --synthesise: the load resistance (the source is
--impedance), 0.001 to 1000 times it. The loss then
includes the flat mismatch loss
10 log10((Rs + RL)^2 / (4 Rs RL)), and the ripple and
the attenuation are judged on top of it; a coupled
form (--topology) matches both ends without it)"},
    {"topology", "", "FORM", OptionType::kChoice, kTopologies, "Form", "synthesis", false, {},
     {}, {}, "", readTopology, "",
     R"(ladder (default): the ladder of the sheets' pattern.
With --synthesise or --yield, for a bpf of the
all-pole approximations, the coupled-resonator forms:
every inductor of one value, the ends matched to the
terminations (no mismatch loss with --load):
  top-c: parallel resonators to ground joined by
    series capacitors, the ends coupled by a series
    capacitor or a capacitive divider
  mesh: series resonators joined by shunt
    capacitors, the ends coupled by a shunt capacitor
The narrow-band design is corrected until the form
as built meets the entered edges; the order is the
lowest that does so in the form)",
     {}, {}, judgeTopology},
    {"inductance", "", "H", OptionType::kNumber, {}, "Inductance (H)", "synthesis", false, {},
     kInductanceRefusals, {}, "", readInductance, "",
     R"(with --topology top-c or mesh: every resonator's
inductor, in henries, plain (2.2e-6) or with an SI
prefix as the sheets print values (2.2u, 470n); by
default the inductance whose reactance at the centre
equals the terminations')",
     {}, {}, judgeInductance},
    {"predistort", "", "", OptionType::kFlag, {}, "Predistort for the parts' Q", "synthesis",
     false, {}, kPredistortRefusals, kNeedsQuality,
     "needs --q-inductor or --q-capacitor, the parts' Q it designs for", readPredistort, "",
     R"(with --synthesise, the Q options and an all-pole
approximation (chebyshev, butterworth, bessel or
legendre): a ladder predistorted for the parts' Q,
whose lossy response keeps the approximation's shape
(the flatness within the ripple, the attenuation above
the loss at DC, at the top of an HPF's pass band or at
a band's centre) at the cost of a flat extra loss,
with the resistor the terminations need (none in the
coupled forms, whose ends transform them); the order,
by default the lowest that meets this with these parts)",
     {}, {}, judgePredistort},
    {"yield", "", "P", OptionType::kNumber, {}, "Design for a yield (%)", "method", false,
     DesignMethod::kYield, {}, kNeedsToleranceOrParts,
     "needs --tolerance, the parts' tolerance, or --parts", readYield, "",
     R"(design for a yield of P percent (above 0, at most 100)
with --tolerance (or the listed parts' own with
--parts): the lowest order, and the margins
(a smaller design ripple, a larger design k) whose
builds meet the entered requirement in P % of random
trials; implies --synthesise. The figure shown comes
from a fresh Monte Carlo of the chosen design
(--trials of them, default 10000))"},
    {"format", "", "FORMAT", OptionType::kChoice, kFormats, "Format", "output", false, {}, {}, {},
     "", readFormat, "",
     R"(text (default): the design, the components, the
  resonators and the check, for a person
csv, json: the same for scripts (field names in the
  README; json "components" hold "name" and "value")
spice: a netlist for ngspice -b and other simulators
touchstone: Touchstone 1.1 S-parameters of the ladder,
  both ports referred to the source's resistance)"},
    {"output", "", "FILE", OptionType::kFile, {}, "Output file", "output", false, {}, {}, {}, "",
     readOutput, "", R"(write to FILE (atomically) instead of standard output)"},
    {"from", "", "MHZ", OptionType::kNumber, {}, "Sweep from (MHz)", "output", false, {}, {}, {},
     "", readFrom, "--from MHZ --to MHZ --points N",
     R"(the sweep of spice and touchstone (N from 2 to
1000000; MHz, or with a unit as --pass); by default
the span shows both bands)"},
    {"to", "", "MHZ", OptionType::kNumber, {}, "Sweep to (MHz)", "output", false, {}, {}, {}, "",
     readTo, "", ""},
    {"points", "", "N", OptionType::kWholeNumber, {}, "Sweep points", "output", false, {}, {}, {},
     "", readPoints, "", ""},
    {"series", "", "SERIES", OptionType::kChoice, kSeries, "Standard series", "parts", false, {},
     {}, {}, "", readSeries, "",
     R"(standard parts: every component rounded to the nearest
value of E6, E12, E24, E48, E96 or E192 (on a log
scale), the check repeated for them, the resonators
to tune where they miss; spice and touchstone use them)",
     kNotWithParts, "not with --parts, which names the values"},
    {"tolerance", "", "PERCENT", OptionType::kNumber, {}, "Tolerance (%)", "tolerance", false, {},
     {}, {}, "", readTolerance, "",
     R"(the yield of parts within +-PERCENT (0 to 50) of their
values (the standard ones with --series): the share
of random trials that meet the ripple and the
guarantee, with its 95 % Wilson interval, and the
5th, 50th and 95th percentiles and the worst of the
losses and, with a finite Q, of the pass band's
flatness (text, csv and json))",
     kNotWithParts, "not with --parts, whose parts have each their own tolerance"},
    {"trials", "", "N", OptionType::kWholeNumber, {}, "Trials", "tolerance", false, {}, {},
     kNeedsToleranceOrParts, "only with --tolerance or --parts", readTrials, "",
     R"(trials of --tolerance, 1 to 1000000 (default 1000);
with --parts alone it runs the Monte Carlo of the
listed parts, each within its own tolerance)"},
    {"seed", "", "S", OptionType::kSeed, {}, "Seed", "tolerance", false, {}, {}, kNeedsTrials,
     "only with --tolerance, or --trials or --yield with --parts", readSeed, "",
     R"(the random seed of --tolerance, 0 to 2^64-1; without
it one is chosen and shown, to repeat the run. Trial
t draws its parts, in the sheet's order, from
Philox4x64-10 with the key (S, 0) and the counters
(0, t, 0, 0), (1, t, 0, 0), ..., each 64-bit word's
top 53 bits a number in [0, 1))"},
    {"distribution", "", "DIST", OptionType::kChoice, kDistributions, "Distribution", "tolerance",
     false, {}, {}, kNeedsTrials, "only with --tolerance, or --trials or --yield with --parts",
     readDistribution, "",
     R"(uniform (default): evenly within +-PERCENT; normal:
sigma PERCENT/3, truncated at +-PERCENT (by inverting
its distribution function, one draw per part))"},
    {"tuned", "", "", OptionType::kFlag, {}, "Tuned builds", "tolerance", false, {}, {},
     kNeedsTrials, "only with --tolerance, or --trials or --yield with --parts", readTuned, "",
     R"(also the yield when each resonant pair's capacitor
is trimmed, after the draw, until the pair resonates
at its target, from the same draws; in a coupled form
(--topology) each resonator's own capacitor, until it
resonates at its target with its neighbours' nodes
shorted (top-c) or their loops opened (mesh): the
practitioners' alignment)"},
    {"jobs", "", "N", OptionType::kWholeNumber, {}, "Threads", "tolerance", false, {}, {},
     kNeedsTrials, "only with --tolerance, or --trials or --yield with --parts", readJobs, "",
     R"(the trials' threads, 1 to 1024; by default the
processors the program may use. The figures are the
same for any N)"},
    {"plot", "", "FILE.svg", OptionType::kFile, {}, "Plot", "output", false, {}, {}, {}, "",
     readPlot, "",
     R"(also write the insertion loss as an SVG picture: the
exact, the printed and the standard-value circuit,
and the requirement; with --tolerance 50 trials
behind them and histograms of their losses)"},
    {"schematic", "", "FILE.svg", OptionType::kFile, {}, "Schematic", "output", false, {}, {}, {},
     "", readSchematic, "",
     R"(also write the ladder's schematic as an SVG picture:
the source and load resistors, every part with its
label and value (the standard one with --series),
series branches on the rail, shunt ones to ground)"},
    {"q-inductor", "", "Q", OptionType::kNumber, {}, "Inductor Q", "parts", false, {}, {}, {}, "",
     readInductorQ, "--q-inductor Q, --q-capacitor Q",
     R"(real parts: the quality factor of every inductor or
capacitor (either or both; lossless without). Q holds
at --q-at: each inductor L gets a fixed series
resistance 2 pi f L / Q, each capacitor C a fixed
parallel resistance Q / (2 pi f C), and everything
(check, netlist, Touchstone, plot, --series,
--tolerance) uses them. The pass band is then judged
by its flatness (largest less smallest loss within the
ripple) and its loss is shown apart)",
     kNotWithParts, "not with --parts, whose parts have each their own Q"},
    {"q-capacitor", "", "Q", OptionType::kNumber, {}, "Capacitor Q", "parts", false, {}, {}, {},
     "", readCapacitorQ, "", "", kNotWithParts,
     "not with --parts, whose parts have each their own Q"},
    {"q-at", "", "MHZ", OptionType::kNumber, {}, "Q holds at (MHz)", "parts", false, {}, {},
     kNeedsQuality, "only with --q-inductor or --q-capacitor", readQAt, "",
     R"(where Q holds (MHz, or with a unit as --pass); default
the pass edge (lpf, hpf) or the centre (bpf, brf))"},
    {"max-loss", "", "DB", OptionType::kNumber, {}, "Largest loss (dB)", "parts", false, {}, {},
     kNeedsLosses, "only with --q-inductor, --q-capacitor or --parts", readMaxLoss, "",
     R"(with real parts: the largest pass-band loss allowed)"},
    {"parts", "", "FILE.csv", OptionType::kFile, {}, "Parts list (CSV)", "parts", false, {}, {},
     {}, "", readParts, "",
     R"(real parts from a list: every component replaced by
the listed part nearest to it (on a log scale), each
with its own tolerance, Q (at its own frequency, the
law of --q-inductor) and self-resonance (an inductor
L gets 1/((2 pi SRF)^2 L) across it, a capacitor C
1/((2 pi SRF)^2 C) in series). A CSV file with the
columns type (L or C), value (4.7n, 12p, 1e-9, or a
series E6..E192 with min and max), tolerance (%), q,
q_at_mhz, and optionally srf_mhz and name. The check,
netlist, Touchstone, plot, --trials and --yield use
the listed parts; every output names the list and
its SHA-256)"},
    {"combine", "", "", OptionType::kFlag, {}, "Combine two parts", "parts", false, {}, {},
     kNeedsParts, "only with --parts", readCombine, "",
     R"(with --parts: a component may be built of two listed
parts in series or in parallel, where the pair lands
closer than the nearest single part by more than
that part's tolerance)"},
    {"stray-capacitance", "", "PF", OptionType::kNumber, {}, "Stray capacitance (pF)", "parts",
     false, {}, {}, {}, "", readStrayCapacitance, "",
     R"(the board's stray capacitance, PF from every node of
the ladder to ground, in every figure; a synthesised
design takes it out of each node's shunt capacitor
(a finding names a node where it cannot))"},
    {"help", "", "", OptionType::kAction, {}, "Help", "program", false, {}, {}, {}, "",
     readNothing, "--help, --version", ""},
    {"version", "", "", OptionType::kAction, {}, "Version", "program", false, {}, {}, {}, "",
     readNothing, "", ""},
    {"options", "", "json", OptionType::kAction, kOptionsFormats, "Options", "program", false, {},
     {}, {}, "", readNothing, "--options json",
     R"(the options above as JSON: each one's name, value,
methods, needs and help, for a form that builds the
command line)"},
};

}  // namespace

unsigned methodBit(DesignMethod method) {
  switch (method) {
    case DesignMethod::kSynthesis:
      return kSynthesisMethod;
    case DesignMethod::kYield:
      return kYieldMethod;
    case DesignMethod::kTable:
      break;
  }
  return kTableMethod;
}

const char* optionTypeName(OptionType type) {
  switch (type) {
    case OptionType::kKind:
      return "kind";
    case OptionType::kFlag:
      return "flag";
    case OptionType::kChoice:
      return "choice";
    case OptionType::kNumber:
      return "number";
    case OptionType::kWholeNumber:
      return "whole-number";
    case OptionType::kSeed:
      return "seed";
    case OptionType::kEdges:
      return "edges";
    case OptionType::kFile:
      return "file";
    case OptionType::kAction:
      break;
  }
  return "action";
}

std::span<const OptionSpec> optionTable() { return kOptions; }

const OptionSpec* optionNamed(std::string_view spelling) {
  if (spelling.size() < 3 || spelling.substr(0, 2) != "--") {
    return spelling == "-h" ? optionNamed("--help") : nullptr;
  }
  const std::string_view name = spelling.substr(2);
  for (const OptionSpec& option : kOptions) {
    if (option.type == OptionType::kKind) continue;
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

}  // namespace filtercalc
