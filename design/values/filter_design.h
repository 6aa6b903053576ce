// A design as filtercalc-design shows it: a value that holds what was asked
// for, how the design was found, and its ladder with every part's value.
// The calculator's table design comes into this form through the one
// adapter (calculator_design.h); everything after it (checks, report,
// writers, plots) reads this value and nothing else.
#ifndef FILTERCALC_DESIGN_VALUES_FILTER_DESIGN_H_
#define FILTERCALC_DESIGN_VALUES_FILTER_DESIGN_H_

#include <optional>
#include <string>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/filter_type.h"
#include "circuit/ladder_circuit.h"
#include "design/values/design_request.h"
#include "design/values/requirement_check.h"
#include "engine/approximation.h"

namespace filtercalc {

// One entered edge, in the order of the frequency axis.
struct EnteredEdge {
  const char* name;  // as the design record names it: "cutoutMinusU", ...
  bool pass;         // a pass-band edge (else a stop-band edge)
  double hertz;
};

// The edges the kind uses, as entered edges in the order of the frequency
// axis.
std::vector<EnteredEdge> enteredEdgesOf(const BandEdges& edges);

// The entered edges in Hz, each pair of band edges in ascending order.
BandEdges bandEdgesOf(const EnteredRequirement& entered);

// Whether a band kind's edges are geometrically symmetric,
// bottomMinusL·bottomPlusL = cutoutMinusU·cutoutPlusU to within the relative
// tolerance; LPF and HPF edges always are.
bool geometricallySymmetric(const BandEdges& edges, double relativeTolerance);

// How the calculator's search found a table design.
struct TableOrigin {
  std::string path;           // the table searched
  double kTolerance;          // how much less steep than required a record may be
  bool meetEdges;             // k and the bandwidth from all four edges, no tolerance
  double tableK;              // the record's k
  double tableAttenuationDb;  // the record's attenuation
  bool reachesRequiredK;      // tableK >= kRequired: no tolerance was needed
};

// How the engine made a synthesised design.
struct SynthesisOrigin {
  Approximation approximation = Approximation::kElliptic;
  double k;                   // the design's: pass edge / stop edge of the prototype
  double attenuationDb;       // the design's least loss from its stop edge on
  bool orderForced;           // --order
  std::optional<int> lowestOrder;  // the lowest order that reaches the attenuation, if any
  bool dual = false;               // --dual: the dual of the sheets' ladder
  double functionRippleDb;    // the characteristic function's largest pass-band loss
  double functionAttenuationDb;  // and its smallest stop-band loss, as verified
  double designRippleDb;         // the ripple it was designed for
  BandEdges designEdges;         // the edges at which its ripple and attenuation hold
  bool withMargins = false;      // designed with margins for a yield (--yield)
};

// What the search of --yield found at one order: its best candidate's
// margins and the search's estimate of its yield.
struct YieldSearchRow {
  int order;
  int candidates;        // the margins tried
  bool found;            // a candidate could be built
  double rippleDb;       // the best candidate's design ripple
  double k;              // and its design k
  double attenuationDb;  // and the attenuation it reaches
  double yieldPercent;   // the search's estimate
  int trials;
  int passMetTrials, stopMetTrials;
};

struct YieldSearch {
  double targetPercent;
  double enteredK;
  int gridTrials;        // the trials of each candidate on the grid
  int refinementTrials;  // and of each candidate about the best
  std::vector<YieldSearchRow> rows;  // by order, ascending
};

// The sheet's value fields of a table design, one per part in the order of
// the circuit's parts.
struct SheetFields {
  std::vector<std::string> fields;  // exactly as the sheet prints them: " 12.3n"
  std::vector<double> values;       // the same read back as numbers: 12.3e-9
};

// The board's stray capacitance (--stray-capacitance), from every node to
// ground, and what the design made of it: the stray at each node taken out
// of that node's shunt capacitor where there is one that stays positive.
struct StrayCapacitance {
  double farads = 0.0;
  std::vector<int> compensatedNodes;    // their shunt capacitor made smaller by it
  std::vector<int> negativeNodes;       // the shunt capacitor would go negative: left as designed
  std::vector<int> noCapacitorNodes;    // no shunt capacitor to take it out of
};

struct FilterDesign {
  Requirement requirement;
  std::vector<EnteredEdge> edges;
  double impedanceOhms = 0.0;  // the source, to which the design is scaled
  int order = 0;
  double kRequired = 0.0;  // the steepness the entered edges demand
  // BPF and BRF: the centre and the bandwidth of the band transformation.
  std::optional<double> centreHertz;
  std::optional<double> bandwidthHertz;
  bool symmetricEdges = true;  // band kinds: bottom -L·bottom +L = cutout -U·cutout +U
  LadderCircuit circuit;
  std::optional<TableOrigin> table;
  std::optional<SheetFields> sheet;
  std::optional<SynthesisOrigin> synthesis;
  std::optional<YieldSearch> yieldSearch;  // --yield: how the margins were found
  std::optional<StrayCapacitance> stray;   // its circuit holds the strays as parts
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_FILTER_DESIGN_H_
