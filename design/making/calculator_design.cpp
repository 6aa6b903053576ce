#include "design/making/calculator_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "circuit/ladder_layout.h"
#include "console/answer_reader.h"
#include "control/derived_quantities.h"
#include "control/design_state.h"
#include "control/design_steps.h"
#include "design/making/meet_edges.h"
#include "design/making/synthesised_design.h"
#include "design/making/table_location.h"
#include "platform/printable_text.h"
#include "sheets/engineering.h"
#include "synthesis/scale_elements.h"
#include "table/filter_table.h"

namespace filtercalc {
namespace {

// Edge products that differ by less than this, relatively, are symmetric:
// the float edges themselves carry about 1e-7.
constexpr double kSymmetryTolerance = 1e-6;

// The one record, one design at a time.
std::mutex recordInUse;

// The lower and the upper edge of a pair, in Hz, as the record's floats.
struct EdgePair {
  float lower, upper;
};

EdgePair hertzPair(const std::vector<double>& hertz) {
  const float a = static_cast<float>(hertz.front());
  const float b = static_cast<float>(hertz.back());
  return {std::min(a, b), std::max(a, b)};
}

// The entered edges as the record holds them: floats of Hz.
struct RecordEdges {
  float cutout = 0, bottom = 0;
  float bottomMinusL = 0, cutoutMinusU = 0, cutoutPlusU = 0, bottomPlusL = 0;
};

RecordEdges recordEdges(const EnteredRequirement& entered) {
  RecordEdges e;
  if (!isBandKind(entered.kind)) {
    e.cutout = static_cast<float>(entered.pass.hertz.front());
    e.bottom = static_cast<float>(entered.stop.hertz.front());
    return e;
  }
  const EdgePair pass = hertzPair(entered.pass.hertz);
  const EdgePair stop = hertzPair(entered.stop.hertz);
  e.cutoutMinusU = pass.lower;
  e.cutoutPlusU = pass.upper;
  e.bottomMinusL = stop.lower;
  e.bottomPlusL = stop.upper;
  return e;
}

::FilterKind recordKind(FilterType kind) {
  switch (kind) {
    case FilterType::kHighPass:
      return HPF;
    case FilterType::kBandPass:
      return BPF;
    case FilterType::kBandReject:
      return BRF;
    case FilterType::kLowPass:
      break;
  }
  return LPF;
}

std::string edgeOrderMessage(const EnteredRequirement& entered) {
  const std::string stop = "--stop " + printable(entered.stop.text) + ": ";
  const std::string pass = " (--pass " + printable(entered.pass.text) + ")";
  switch (entered.kind) {
    case FilterType::kHighPass:
      return stop + "the stop-band edge of an HPF must not lie above its pass-band edge" + pass;
    case FilterType::kBandPass:
      return stop + "the stop-band edges of a BPF must lie outside its pass band" + pass;
    case FilterType::kBandReject:
      return stop + "the stop band of a BRF must lie inside its pass-band edges" + pass;
    case FilterType::kLowPass:
      break;
  }
  return stop + "the stop-band edge of an LPF must not lie below its pass-band edge" + pass;
}

std::string lowerLimitMessage(const DesignRequest& request) {
  char text[256];
  std::snprintf(text, sizeof text,
                "the edges demand k = %.4g%s, below the table's lower limit %.3g (bring the stop "
                "band closer to the pass band); --synthesise designs for any k",
                static_cast<double>(design.kRequired),
                request.table.meetEdges ? " (through the band transformation)" : "", kLowerKLimit);
  return "--stop " + printable(request.requirement.stop.text) + ": " + text;
}

// The menu's number of the request's ripple, which the front end took from
// the menu.
std::int32_t rippleChoiceOf(double rippleDb) {
  for (std::int32_t choice = 1; choice <= kRippleChoices; ++choice) {
    if (static_cast<double>(kRippleOfChoice[choice]) == rippleDb) return choice;
  }
  std::abort();  // calculatorRippleDb gives no other ripple
}

void setAnswers(const DesignRequest& request) {
  const EnteredRequirement& entered = request.requirement;
  design = DesignState{};
  design.kind = recordKind(entered.kind);
  design.impedance = static_cast<std::int32_t>(entered.sourceOhms);
  design.rippleChoice = rippleChoiceOf(entered.rippleDb);
  setRippleFromChoice();
  design.guaranteeAttenuation = static_cast<std::int32_t>(entered.attenuationDb);
  const RecordEdges e = recordEdges(entered);
  design.cutoutFrequency = e.cutout;
  design.bottomFrequency = e.bottom;
  design.bottomMinusL = e.bottomMinusL;
  design.cutoutMinusU = e.cutoutMinusU;
  design.cutoutPlusU = e.cutoutPlusU;
  design.bottomPlusL = e.bottomPlusL;
}

// The requirement that the answers enter, each edge a float of Hz as the
// dialogue stores it, each pair of band edges in ascending order.
Requirement recordRequirement(const EnteredRequirement& entered) {
  const RecordEdges e = recordEdges(entered);
  Requirement r;
  r.kind = entered.kind;
  r.rippleDb = entered.rippleDb;
  r.guaranteeDb = entered.attenuationDb;
  r.edges = {entered.kind,   e.cutout,       e.bottom,     e.bottomMinusL,
             e.cutoutMinusU, e.cutoutPlusU, e.bottomPlusL};
  return r;
}

// BPF and BRF: kRequired and omegaBand, as derived for the sheet, replaced
// by those that meet all four edges (meet_edges.h), each stored as a float.
void deriveEdgeMeetingBandQuantities(const DesignRequest& request) {
  const EdgeMeetingBand band = edgeMeetingBand(recordRequirement(request.requirement).edges);
  design.kRequired = static_cast<float>(band.k);
  design.omegaBand = static_cast<float>(2.0 * kPi * band.widthHertz / std::sqrt(band.k));
}

std::string joined(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + printable(path);
  return text;
}

std::string noMatchMessage(const DesignRequest& request, const std::string& table) {
  char text[512];
  const double tolerance = kToleranceOf(request);
  char allowance[64];
  std::snprintf(allowance, sizeof allowance, " less the %g tolerance", kSearchKTolerance);
  std::snprintf(text, sizeof text,
                "no design in %s fits: ripple %.2f dB, at least %d dB, k of at least %.4g "
                "(the required %.4g%s)",
                table.c_str(), static_cast<double>(design.rippleDb), design.guaranteeAttenuation,
                static_cast<double>(design.kRequired) - tolerance,
                static_cast<double>(design.kRequired),
                request.table.meetEdges ? ", no tolerance" : allowance);
  // The engine's elliptic designs run to order 25 where the table's end at 7.
  std::string message = text;
  try {
    if (design.guaranteeAttenuation <= kHighestSynthesisAttenuationDb &&
        lowestOrderReaching(static_cast<double>(design.rippleDb),
                            static_cast<double>(design.kRequired), design.guaranteeAttenuation)) {
      message += "; --synthesise designs it";
    }
  } catch (const DesignError&) {
  }
  return message;
}

// ---------------------------------------------------------------------------
// The record, copied into a FilterDesign.

// The record's float for a part's label: "C3" is C[3], "Ls2" is Ls[2].
float recordValue(const std::string& label) {
  const size_t digits = label.find_first_of("0123456789");
  const std::string letters = label.substr(0, digits);
  const int index = std::atoi(label.c_str() + digits);
  if (letters == "C") return design.C[index];
  if (letters == "L") return design.L[index];
  if (letters == "Ls") return design.Ls[index];
  if (letters == "Cs") return design.Cs[index];
  if (letters == "Lp") return design.Lp[index];
  if (letters == "Cp") return design.Cp[index];
  std::abort();  // the sheets' pattern names no other part
}

FilterDesign snapshot(const DesignRequest& request, const std::string& tablePath) {
  FilterDesign d;
  d.requirement = recordRequirement(request.requirement);
  d.edges = enteredEdgesOf(d.requirement.edges);
  d.impedanceOhms = design.impedance;
  d.order = design.order;
  d.kRequired = design.kRequired;
  const bool band = isBandKind(request.requirement.kind);
  if (band) {
    d.centreHertz = static_cast<double>(design.omega0Band) / (2.0 * kPi);
    d.bandwidthHertz = static_cast<double>(design.omegaBand) / (2.0 * kPi);
  }
  d.symmetricEdges = geometricallySymmetric(d.requirement.edges, kSymmetryTolerance);

  LadderLayout layout;
  layout.kind = request.requirement.kind;
  layout.order = design.order;
  layout.elements = sheetElements(design.order);
  layout.sourceOhms = layout.loadOhms = design.impedance;
  layout.valueOf = [](const PartOrigin& origin) { return double(recordValue(origin.label)); };
  layout.trapHertz = [](int, int number) { return static_cast<double>(design.w[number / 2]); };
  if (band) layout.centreHertz = *d.centreHertz;
  d.circuit = layOutLadder(layout);

  SheetFields sheet;
  const char* field = band ? kBandValueField : kLowHighPassValueField;
  for (const Part& part : d.circuit.parts) {
    sheet.fields.push_back(valueFieldText(field, recordValue(part.label)));
    sheet.values.push_back(valueFieldNumber(sheet.fields.back()));
  }
  d.sheet = std::move(sheet);

  d.table = TableOrigin{tablePath,
                        kToleranceOf(request),
                        request.table.meetEdges,
                        design.tableK,
                        design.tableAttenuation,
                        static_cast<double>(design.tableK) >= static_cast<double>(design.kRequired)};
  return d;
}

// Enters the answers and derives the quantities; the message for answers
// the dialogue would ask again. The record must be in use.
std::optional<std::string> enterAnswers(const DesignRequest& request) {
  setAnswers(request);
  deriveFrequencyQuantities();
  if (!frequenciesInOrder()) return edgeOrderMessage(request.requirement);
  if (request.table.meetEdges && isBandKind(request.requirement.kind)) {
    deriveEdgeMeetingBandQuantities(request);
  }
  if (!isBandKind(request.requirement.kind)) setLowPassScales();
  if (kRequiredBelowLimit()) return lowerLimitMessage(request);
  return std::nullopt;
}

}  // namespace

std::optional<double> calculatorWholeNumber(std::string_view text) {
  std::int32_t value = 0;
  if (!parseIntegerAnswer(text, value)) return std::nullopt;
  return value;
}

std::optional<double> calculatorRippleDb(std::string_view text) {
  float db = 0.0f;
  if (!parseRealAnswer(text, db)) return std::nullopt;
  for (std::int32_t choice = 1; choice <= kRippleChoices; ++choice) {
    if (db == kRippleOfChoice[choice]) return kRippleOfChoice[choice];
  }
  return std::nullopt;
}

std::optional<double> calculatorEdgeHertz(std::string_view megahertzText) {
  float megahertz = 0.0f;
  if (!parseRealAnswer(megahertzText, megahertz)) return std::nullopt;
  const float hertz = hertzFromMegahertz(megahertz);
  if (!(megahertz > 0.0f) || !std::isfinite(hertz) || !(hertz > 0.0f)) return std::nullopt;
  return hertz;
}

std::optional<std::string> refusedAnswers(const DesignRequest& request) {
  const std::lock_guard<std::mutex> lock(recordInUse);
  return enterAnswers(request);
}

double kToleranceOf(const DesignRequest& request) {
  return request.table.meetEdges ? 0.0 : kSearchKTolerance;
}

MadeDesign designFromTable(const DesignRequest& request) {
  const std::lock_guard<std::mutex> lock(recordInUse);
  if (const auto refused = enterAnswers(request)) return MadeDesign::failed(kRefusedRequest, *refused);
  const std::vector<std::string> paths = request.table.tablePath
                                             ? std::vector<std::string>{*request.table.tablePath}
                                             : defaultTablePaths();
  std::vector<std::string> tried;
  std::string path;
  TableSearchResult result = TableSearchResult::kMissing;
  for (const std::string& candidate : paths) {
    path = candidate;
    tried.push_back(candidate);
    result = searchFilterTable(candidate.c_str(), kToleranceOf(request));
    if (result != TableSearchResult::kMissing) break;
  }
  const std::string table = printable(path);
  // An empty table (or /dev/null) holds no record: say so, not that it
  // cannot be opened or that no record fits.
  if ((result == TableSearchResult::kNoMatch ||
       (result == TableSearchResult::kMissing && request.table.tablePath)) &&
      holdsNoText(path)) {
    return MadeDesign::failed(
        kNoDesign,
        (request.table.tablePath ? "--table " + table + ": the table" : "the table " + table) +
            " is empty, it holds no record");
  }
  switch (result) {
    case TableSearchResult::kMissing:
      if (request.table.tablePath) {
        return MadeDesign::failed(kNoDesign, "--table " + table + ": cannot open the table");
      }
      return MadeDesign::failed(kNoDesign,
                                "no table found (tried " + joined(tried) + "); give --table FILE");
    case TableSearchResult::kDamaged:
      return MadeDesign::failed(kNoDesign, "the table " + table +
                                               " is damaged: it holds text that is not a number, "
                                               "or a record cut short");
    case TableSearchResult::kNoMatch:
    case TableSearchResult::kFound:
      break;
  }
  fillZeroElements();
  if (!designFound()) return MadeDesign::failed(kNoDesign, noMatchMessage(request, table));
  scaleElements();
  return MadeDesign::of(snapshot(request, path));
}

}  // namespace filtercalc
