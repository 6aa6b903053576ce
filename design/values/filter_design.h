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
#include "design/values/coupled_form.h"
#include "design/values/design_request.h"
#include "design/values/requirement_check.h"
#include "design/values/resonator_tuning.h"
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
  // The lowest order whose function reaches the attenuation at these edges,
  // the terminations aside (an even Chebyshev order counts, although only
  // its own load ratio takes it), and the lowest that also has a ladder of
  // positive parts between these terminations: each if any.
  std::optional<int> lowestOrder;
  std::optional<int> lowestRealisableOrder;
  // Chebyshev: the load over source an even order needs (or its inverse).
  std::optional<double> evenOrderLoadRatio;
  bool dual = false;               // --dual: the dual of the sheets' ladder
  double functionRippleDb;    // the characteristic function's largest pass-band loss
  double functionAttenuationDb;  // and its smallest stop-band loss, as verified
  double designRippleDb;         // the ripple it was designed for
  BandEdges designEdges;         // the edges at which its ripple and attenuation hold
  bool withMargins = false;      // designed with margins for a yield (--yield)
};

// How a synthesised design was predistorted for its parts' Q
// (--predistort, design/making/predistorted_design.h): the dissipation it
// was designed for, its floor, the correction of its values, its
// terminations, and the figures its verification and the plain design of
// the same order with the same parts gave.
struct PredistortionOrigin {
  bool inverseShift = false;        // HPF, BRF: the inverse shift (1/s + d)
  double inductorDissipation = 0;   // d of the elements that became inductors (LPF, HPF)
  double capacitorDissipation = 0;  // and capacitors; the band kinds' is one d for both
  double dissipation = 0;           // the d designed for: their mean
  double floor = 0;                 // d must stay below it
  // The Q at which d reaches the floor, each part's Q scaled alike (the
  // given ones only: a part without a Q stays lossless).
  std::optional<double> floorInductorQ, floorCapacitorQ;
  // After the predistortion the values were corrected (correctedValues):
  // for unequal Q (LPF), the zeros' shift (HPF) or the tilt (BPF, BRF).
  bool corrected = false;
  std::string correctedFor;  // "unequal Q", ...; empty when not corrected
  double correctionResidualDb = 0;
  // The terminations: the ladder's own load (ohms) where it ends, and the
  // resistor between it and the entered load, if any.
  double ladderLoadOhms = 0;
  bool resistorInSeries = true;  // with the load, else across it
  std::optional<double> resistorOhms;
  double resistorLossDb = 0;
  std::string resistorLabel;
  // The verified figures, up to the entered pass edges and from the
  // entered stop edges on.
  double referenceLossDb = 0;
  double flatnessDb = 0;
  double stopAboveReferenceDb = 0;
  double targetFlatnessDb = 0;            // the design's ripple
  double targetStopAboveReferenceDb = 0;  // its least stop-band loss over its loss at DC
  // The plain design of the same order, ripple and k with the same parts
  // (an even Chebyshev order into its own load ratio, the only one it has).
  double plainReferenceLossDb = 0;
  double plainFlatnessDb = 0;
  double plainStopAboveReferenceDb = 0;
  std::optional<double> plainLoadOhms;  // where it ends elsewhere than the entered load
  double extraLossDb = 0;               // referenceLossDb - plainReferenceLossDb
  // The lowest order that meets the requirement, predistorted with these
  // parts (the order taken without --order).
  bool lowestPredistorted = false;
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
  // A coupled-resonator form (--topology top-c or mesh): how it was made.
  std::optional<CoupledOrigin> coupled;
  // How its resonators are tuned once built: each pair on its own, or a
  // coupled form's alignment.
  ResonatorTuning tuning;
  std::optional<PredistortionOrigin> predistortion;  // --predistort
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_FILTER_DESIGN_H_
