// What filtercalc-design was asked for: the calculator's answers, given on
// the command line, and how to write the result.
#ifndef FILTERCALC_DESIGN_DESIGN_REQUEST_H_
#define FILTERCALC_DESIGN_DESIGN_REQUEST_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "circuit/filter_type.h"
#include "design/e_series.h"
#include "design/tolerance_yield.h"
#include "engine/approximation.h"

namespace filtercalc {

enum class OutputFormat { kText, kCsv, kJson, kSpice, kTouchstone };

struct DesignRequest {
  // The answers of the dialogue. Edges are MHz as the dialogue reads them:
  // floats, converted to Hz only when they are entered into the design.
  FilterType kind = FilterType::kLowPass;
  std::int32_t impedance = 0;     // ohm
  std::int32_t rippleChoice = 0;  // the menu answer, 1 to kRippleChoices
  std::int32_t attenuation = 0;   // dB
  std::vector<float> passMhz;     // one edge (LPF, HPF) or two, in the order given
  std::vector<float> stopMhz;
  // The edges as typed, for messages.
  std::string passText;
  std::string stopText;

  bool meetEdges = false;
  std::optional<std::string> tablePath;

  // --synthesise: a design computed by the engine instead of the table's,
  // from any ripple, attenuation and impedance, the edges as doubles.
  bool synthesise = false;
  double impedanceOhms = 0.0;
  double rippleDb = 0.0;
  double attenuationDb = 0.0;
  std::vector<double> passEdgesMhz;
  std::vector<double> stopEdgesMhz;
  std::optional<int> order;  // --order: forced, else the lowest that reaches the attenuation
  bool dual = false;         // --dual: the dual ladder
  // --approximation: the response; elliptic without it.
  std::optional<Approximation> approximation;
  // --load: the load resistance; the source's (--impedance) without it.
  std::optional<double> loadOhms;
  // --yield: the least share of builds, in percent, that must meet the
  // requirement; the margins and the order are searched for it.
  std::optional<double> yieldPercent;
  bool seedChosen = false;  // the program chose the seed (none was given)

  OutputFormat format = OutputFormat::kText;
  std::optional<std::string> outputPath;
  // Sweep of the netlist and the Touchstone file; a default span otherwise.
  std::optional<double> fromMhz;
  std::optional<double> toMhz;
  std::optional<int> points;

  // Standard parts: every value rounded to this series (--series).
  std::optional<ESeries> series;
  // The tolerance yield (--tolerance, --trials, --seed, --distribution,
  // --tuned, --jobs).
  std::optional<double> tolerancePercent;
  std::optional<int> trials;
  std::optional<std::uint64_t> seed;
  std::optional<ToleranceDistribution> distribution;
  bool tuned = false;
  std::optional<int> jobs;  // by default the processors the process may use
  // The response plot (--plot), written beside the output.
  std::optional<std::string> plotPath;

  // Real parts (--q-inductor, --q-capacitor, --q-at): quality factors and
  // the frequency at which they hold; --max-loss bounds the pass band's loss.
  std::optional<double> inductorQ;
  std::optional<double> capacitorQ;
  std::optional<double> qAtMhz;
  std::optional<double> maxLossDb;
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_DESIGN_REQUEST_H_
