// What filtercalc-design is asked for, in the units of the design: the
// requirement (the kind, the terminations in ohms, the ripple and the
// attenuation in dB, the edges in Hz), how it is to be designed (from the
// calculator's table, synthesised, or designed for a yield), how it is to
// be built (standard parts, their quality factors and tolerance) and how
// the result is written.
//
// A request is complete when the command line (or any other front end) has
// made it: every option's rule has been applied and every combination
// judged. What needs a design's own quantities (the order of the edges, the
// steepness they demand, the sweep against the default span) is judged by
// the one entry (design/report/design_entry.h).
//
// The table method takes the calculator's answers: a whole number of ohms,
// a ripple of its menu, a whole number of dB and edges read as the dialogue
// reads them, floats of MHz. Its front end stores each as the double that
// holds the calculator's own value exactly (the menu's float ripple, the
// edge's float of Hz), so that the adapter (design/making/calculator_design.h)
// turns them back into the record's answers without a rounding of its own.
#ifndef FILTERCALC_DESIGN_VALUES_DESIGN_REQUEST_H_
#define FILTERCALC_DESIGN_VALUES_DESIGN_REQUEST_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "circuit/filter_type.h"
#include "design/values/parts_list.h"
#include "design/values/standard_series.h"
#include "design/values/coupled_form.h"
#include "engine/approximation.h"

namespace filtercalc {

// How the design is made.
enum class DesignMethod {
  kTable,      // the calculator's table search and synthesis (--meet-edges too)
  kSynthesis,  // --synthesise: computed by the engine for the entered edges
  kYield,      // --yield: synthesised with the margins a yield needs
};

enum class OutputFormat { kText, kCsv, kJson, kSpice, kTouchstone };

// How a part strays within its tolerance in the trials.
enum class ToleranceDistribution { kUniform, kNormal };

// One band's edges as entered: one (LPF, HPF) or two (BPF, BRF), in the
// order given, and the text typed for them, which messages quote.
struct EnteredEdges {
  std::vector<double> hertz;
  std::string text;
};

// What the filter must do.
struct EnteredRequirement {
  FilterType kind = FilterType::kLowPass;
  double sourceOhms = 0.0;          // --impedance: the source, to which the design is scaled
  std::optional<double> loadOhms;   // --load; the source's without it
  double rippleDb = 0.0;            // the most loss over the pass band
  double attenuationDb = 0.0;       // the least loss from the stop edges on
  EnteredEdges pass, stop;
};

// The table method's own choices.
struct TableMethod {
  bool meetEdges = false;                // --meet-edges: k and the bandwidth from all four edges
  std::optional<std::string> tablePath;  // --table; else the default places
};

// The engine's choices, for --synthesise and --yield.
struct SynthesisMethod {
  Approximation approximation = Approximation::kElliptic;
  std::optional<int> order;  // forced (not with --yield), else the lowest that reaches
  bool dual = false;         // the dual ladder
  // --topology top-c or mesh: a band-pass filter of coupled resonators
  // (the ladder without it), every inductor --inductance or the default.
  std::optional<CoupledTopology> coupled;
  std::optional<double> inductanceHenries;
  // Predistorted for the parts' Q (BuildOptions), an all-pole approximation
  // only (design/making/predistorted_design.h).
  bool predistort = false;
};

// How the design is built: which values and which parts.
struct BuildOptions {
  std::optional<ESeries> series;  // every value rounded to this series
  // Real parts: quality factors, and the frequency at which they hold (by
  // default the pass edge, or the centre of a band kind).
  std::optional<double> inductorQ;
  std::optional<double> capacitorQ;
  std::optional<double> qAtHertz;
  std::optional<double> maxLossDb;  // with real parts: the most pass-band loss allowed
  // Real parts from a list (--parts): every part replaced by the nearest
  // listed one (with `combine`, or a pair of them), each with its own
  // tolerance, Q and self-resonance. The command line reads the file it
  // names (partsPath) into `parts`; the design reads `parts` only.
  std::optional<std::string> partsPath;
  std::optional<PartsList> parts;
  bool combine = false;
  // The board's stray capacitance from every node to ground, in farads
  // (--stray-capacitance).
  std::optional<double> strayFarads;
};

// The tolerance yield: a Monte Carlo of builds whose parts stray.
struct ToleranceOptions {
  std::optional<double> tolerancePercent;  // the trials run only with it
  std::optional<int> trials;               // by default 1000, or 10000 for --yield's estimate
  std::optional<std::uint64_t> seed;       // by default a fresh one, chosen once
  ToleranceDistribution distribution = ToleranceDistribution::kUniform;
  bool tuned = false;       // also the builds with every resonator trimmed
  std::optional<int> jobs;  // threads; by default the processors; never changes a figure
};

// How the result is written.
struct OutputOptions {
  OutputFormat format = OutputFormat::kText;
  std::optional<std::string> outputPath;  // the command line's file; standard output without it
  // The response plot: drawn when asked for, and written to plotPath by the
  // command line.
  bool plot = false;
  std::optional<std::string> plotPath;
  // The schematic (--schematic), written to schematicPath by the command
  // line; drawn by the writers from the circuit, nothing computed for it.
  std::optional<std::string> schematicPath;
  // The sweep of the netlist and the Touchstone file; a default span otherwise.
  std::optional<double> fromHertz;
  std::optional<double> toHertz;
  std::optional<int> points;
};

struct DesignRequest {
  EnteredRequirement requirement;
  DesignMethod method = DesignMethod::kTable;
  TableMethod table;
  SynthesisMethod synthesis;
  double yieldPercent = 0.0;  // kYield: the least share of builds, in percent, that must meet it
  BuildOptions build;
  ToleranceOptions tolerance;
  OutputOptions output;

  bool synthesised() const { return method != DesignMethod::kTable; }
  bool hasRealParts() const { return build.inductorQ || build.capacitorQ || listsParts(); }
  // Whether the parts come from a list (--parts).
  bool listsParts() const { return build.parts.has_value() || build.partsPath.has_value(); }
  // Whether the design is judged by trials: --tolerance, and --yield; with
  // a parts list, --trials too (each part drawn within its own tolerance).
  bool runsTrials() const {
    return tolerance.tolerancePercent.has_value() ||
           (listsParts() && (method == DesignMethod::kYield || tolerance.trials.has_value()));
  }
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_DESIGN_REQUEST_H_
