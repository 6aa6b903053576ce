// Everything the output formats show, computed once from a design: the
// circuit, its part values at full precision, as printed on the sheet and
// (with --series) as standard parts, the check of each against the entered
// bands, the loss at every entered edge, the findings that explain a miss,
// what to tune once the parts are standard, and (with --tolerance) the
// yield. The report is a complete snapshot: every writer and the plot read
// it and nothing else, and the rows that several formats show (components,
// resonators, culprits) are made here, once.
#ifndef FILTERCALC_DESIGN_REPORT_DESIGN_REPORT_H_
#define FILTERCALC_DESIGN_REPORT_DESIGN_REPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "circuit/circuit_response.h"
#include "circuit/filter_type.h"
#include "circuit/ladder_circuit.h"
#include "design/report/response_curves.h"
#include "design/values/design_request.h"
#include "design/values/filter_design.h"
#include "design/values/requirement_check.h"
#include "design/parts/listed_parts.h"
#include "design/parts/standard_values.h"
#include "design/yield/tolerance_yield.h"

namespace filtercalc {

// One entered edge and the loss there.
struct EdgeLoss {
  const char* name;  // the design record's name: "cutoutMinusU", ...
  bool pass;         // a pass-band edge (else a stop-band edge)
  double hertz;
  double exactDb;
  std::optional<double> printedDb;   // a table design: with the sheet's values
  std::optional<double> standardDb;  // with --series
  std::optional<double> listedDb = std::nullopt;  // with --parts
};

// The span of the netlist's .ac sweep and of the Touchstone file.
struct Sweep {
  double fromHertz, toHertz;
  int points;
};

// The built circuit's S-parameters at one frequency of the sweep, both
// ports referred to the source's resistance (the Touchstone file's). The
// frequency is the one a reader of the file takes: the MHz written, times
// 10^6.
struct SweepPoint {
  double megahertz;  // as written
  double hertz;      // megahertz * 10^6, where s was evaluated
  SParameters s;
};

// A part as every format lists it.
struct ComponentRow {
  std::string label;
  PartType type;
  const char* unit;       // "H" or "F"
  double exact;           // henries or farads
  std::string placement;  // "series" or "shunt"
  int fromNode, toNode;
  std::string position;  // "series 1-2", "shunt 2-0"
  std::string formula;   // its branch: "L2 || C2"
  // A table design: the sheet's field, padded as printed (" 12.3n") and
  // without its padding ("12.3n"), and its value.
  std::optional<std::string> sheetField;
  std::optional<std::string> printed;
  std::optional<double> printedValue;
  // With --series: the standard value and its deviation in percent.
  std::optional<double> standard;
  std::optional<double> deviationPercent;
  // A parasitic element of the circuit (a stray), listed apart.
  bool parasitic = false;
  // With --parts: how it is built, the value of the build, its deviation
  // in percent, and the listed parts' names ("ABC-470" or "ABC-470 +
  // ABC-027").
  std::optional<PartBuild> build;
  std::optional<double> listed;
  std::optional<double> listedDeviationPercent;
  std::string listedNames;
};

// A branch of a circuit as the formats name it.
struct BranchRow {
  std::string position;  // "series 1-2"
  std::string formula;   // "(L2a + L2b) || C2"
};

// A part of the circuit built of listed parts (--parts), or a parasitic
// element of any circuit: what it is, where, and from which row.
struct BuiltPartRow {
  std::string label;
  PartType type;
  const char* unit;
  double value;
  const char* role;  // "component", "self-resonance", "stray"
  std::string position;
  int fromNode, toNode;
  std::string belongsTo;     // the design's part it builds, or the part whose parasitic it is
  const char* combination;   // a listed part: "alone", "series", "parallel"; else ""
  std::optional<int> line;   // a listed part: its row's line in the list
  std::string name;
  std::optional<double> tolerancePercent, q, qAtHertz, srfHertz;
};

// A resonant pair as every format lists it.
struct ResonatorRow {
  std::string name;  // "Ls1-Cs1" for a series pair, "Lp2||Cp2" for a parallel one
  std::string inductor, capacitor;
  std::string connection;  // "series" or "parallel"
  double targetHertz;
  double exactHertz;
  std::optional<double> printedHertz;
  std::optional<double> standardHertz;
  std::optional<double> listedHertz;  // of the listed values (a pair's value, no parasitics)
};

// A resonator or a part to blame for the standard-value circuit's miss.
struct CulpritRow {
  std::string name;  // the pair's, or the part's label
  bool pair;
  std::string connection;  // a pair: "series" or "parallel"; else "part"
  double targetHertz = 0.0;
  double standardHertz = 0.0;
  double offTargetPercent = 0.0;
  LossCheck alone;
};

struct DesignReport {
  FilterDesign design;
  std::vector<double> exactValues;
  std::optional<std::vector<double>> printedValues;  // a table design
  LossCheck exact;
  std::optional<LossCheck> printed;
  // The group delay over the pass band of each circuit.
  GroupDelaySpread exactDelay{};
  std::optional<GroupDelaySpread> printedDelay;
  std::optional<GroupDelaySpread> standardDelay;
  std::vector<EdgeLoss> edges;        // in frequency order
  std::vector<std::string> findings;  // why a check misses, one sentence each
  bool suggestMeetEdges = false;
  Sweep sweep{};
  // With --format touchstone: the built circuit over the sweep.
  std::vector<SweepPoint> sweepResponse;
  std::optional<StandardCircuit> standard;  // --series
  // --parts: the list, the design built of listed parts, and its figures.
  std::optional<PartsList> partsList;
  bool combine = false;
  std::optional<ListedBuild> listed;
  std::optional<LossCheck> listedCheck;
  std::optional<GroupDelaySpread> listedDelay;
  std::vector<BuiltPartRow> builtParts;  // the built circuit's parts, or the strays
  std::optional<YieldEstimate> yield;       // --tolerance
  bool seedGiven = false;                   // --seed, else a fresh one
  // With a plot: the curves it draws.
  std::optional<ResponseCurves> curves;

  // --yield: what limited the chosen design's yield in the final estimate,
  // "the ripple" or "the stop band" (whichever more builds missed), or
  // "nothing" when every build met both.
  std::optional<std::string> yieldLimitedBy;

  std::vector<ComponentRow> components;
  std::vector<ResonatorRow> resonators;
  std::vector<CulpritRow> culprits;  // with --series, where the standard circuit misses
  std::vector<BranchRow> builtBranches;  // of builtCircuit()

  const LadderCircuit& circuit() const { return design.circuit; }
  FilterType kind() const { return design.circuit.kind; }
  // The circuit of the netlist, the Touchstone file and the trials: the
  // listed parts' with --parts, else the design's.
  const LadderCircuit& builtCircuit() const { return listed ? listed->circuit : design.circuit; }
  // Its values: the listed ones with --parts, the standard ones with
  // --series, else the exact ones.
  const std::vector<double>& builtValues() const {
    return listed ? listed->values : standard ? standard->values : exactValues;
  }
};

// The sweep asked for, or the default span of these edges: both bands and
// some way beyond.
Sweep sweepOf(const DesignRequest& request, const BandEdges& edges);

// The report of the design (its strays and part losses applied, and with
// --parts a list that has every type it needs). With --tolerance its trials (drawn with this
// seed) report to the monitor, and when the monitor stops them there is no
// report.
std::optional<DesignReport> makeReport(const DesignRequest& request, FilterDesign design,
                                       std::uint64_t seed, const YieldMonitor& monitor);
DesignReport makeReport(const DesignRequest& request, FilterDesign design,
                        std::uint64_t seed = 0);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_REPORT_DESIGN_REPORT_H_
