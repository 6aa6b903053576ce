// How a normalised low-pass prototype becomes the filter: the map of its
// frequencies onto the filter's, its elements' values in henries and
// farads, and the ladder laid out from its elements in the sheets'
// pattern. The synthesis (synthesised_design.h) and the predistortion
// (predistorted_design.h) build their ladders through it.
//
// The prototype (1 ohm, the pass edge at √k and the stop edge at 1/√k
// rad/s) is scaled to the impedance and to the normalising frequency
// ω0 = 2π √(pass edge · stop edge) (LPF, HPF) or transformed about the centre
// ω0 with the bandwidth ωB = 2π · width / √k (BPF, BRF), as the calculator
// scales its table's designs:
//
//   LPF  L R / ω0,  C / (R ω0)        HPF  R / (ω0 L),  1 / (R ω0 C)
//   BPF  from L: Ls = R L / ωB, Cs = ωB / (R ω0² L);  from C: Lp = R ωB / (ω0² C), Cp = C / (R ωB)
//   BRF  from L: Lp = R ωB L / ω0², Cp = 1 / (R ωB L);  from C: Ls = R / (ωB C), Cs = ωB C / (R ω0²)
//
// k and the bandwidth come from all the entered edges with no tolerance, as
// --meet-edges takes them (meet_edges.h): k = pass edge / stop edge for an
// LPF (the other way round for an HPF), and the band transformation of the
// four edges for a BPF or BRF, about the centre of the pass edges (BPF) or
// of the stop edges (BRF).
//
// The dual ladder (--dual) exchanges series and shunt elements, L for C
// (a trap L || C becomes a shunt resonator L' + C' with L' = C, C' = L);
// the sheets' HPF is the high-pass transformation of the dual. A ladder
// built as the prototype's dual ends in 1/r where the prototype ends in r.
#ifndef FILTERCALC_DESIGN_MAKING_PROTOTYPE_SCALING_H_
#define FILTERCALC_DESIGN_MAKING_PROTOTYPE_SCALING_H_

#include <vector>

#include "circuit/band_check.h"
#include "circuit/band_pass_variable.h"
#include "circuit/filter_type.h"
#include "circuit/ladder_circuit.h"
#include "circuit/ladder_layout.h"
#include "design/values/design_request.h"
#include "engine/prototype_ladder.h"

namespace filtercalc {

// How the prototype's frequencies map onto the filter's.
struct PrototypeScaling {
  FilterType kind;
  double k;
  double ohms;
  double omega0;       // rad/s: LPF, HPF √(pass · stop); BPF, BRF the centre
  double omegaBand;    // rad/s: BPF, BRF the bandwidth
  double centreHertz;  // BPF, BRF
  double bandwidthHertz;

  // The filter frequencies (Hz) at which the prototype's frequency is x:
  // one for LPF and HPF, two for the band kinds.
  std::vector<double> hertzOf(double x) const;

  BandPassVariable variable() const { return {centreHertz * centreHertz, bandwidthHertz}; }

  // The part's value from its prototype element's L and C (above).
  double valueOf(const PartOrigin& origin, double l, double c) const;

  // The bands on which the prototype's extremes hold, as filter edges.
  BandEdges designBands() const;
};

// The scaling of the entered edges (above); the edges must be valid for
// the kind (refusedEdges, synthesised_design.h).
PrototypeScaling prototypeScalingOf(const EnteredRequirement& entered, const BandEdges& edges);

// Whether the built ladder is the dual of the prototype's: --dual, and the
// sheets' HPF, but not both.
bool builtAsDual(FilterType kind, bool dual);

// The ladder of a prototype of this order (its elements in signal order),
// scaled, laid out in the sheets' pattern (or its dual) between the
// impedance and the prototype's load scaled to it. Lossless parts.
LadderCircuit scaledLadder(const PrototypeLadder& ladder, int order,
                           const PrototypeScaling& scaling, bool dual);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_PROTOTYPE_SCALING_H_
