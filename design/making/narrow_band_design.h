// The narrow-band design of a coupled-resonator band-pass filter: its
// coupling coefficients and external Q from the low-pass prototype, and the
// capacitors that realise them at the centre with every inductor of one
// value.
//
// The coupling coefficients and the external Q (G. L. Matthaei, L. Young,
// E. M. T. Jones, Microwave Filters, Impedance-Matching Networks, and
// Coupling Structures, McGraw-Hill 1964, ch. 8, the J- and K-inverter
// formulas of sec. 8.02 written with the resonators' slope parameters;
// S. B. Cohn, Direct-coupled-resonator filters, Proc. IRE 45, 1957,
// pp. 187-196), with w the fractional bandwidth W / f0 and g0 ... g(n+1)
// the prototype's values from its 1 ohm source (g(n+1) its load's
// resistance after a shunt capacitor, conductance after a series inductor):
//
//     k(j,j+1) = w / √(g_j g_(j+1)),    Q_A = g0 g1 / w,    Q_B = g_n g_(n+1) / w.
//
// W is the band-pass transformation's bandwidth in the prototype's own
// normalisation (its pass edge at √k: W = pass width / √k), so the g's are
// taken as the engine makes them; k and Q do not depend on that choice.
//
// The resonators. Every inductor is L; each resonator is tuned to the
// centre ω0 with C_R = 1 / (ω0² L), its reactance X = ω0 L.
//
//   top-C  A series capacitor between two parallel resonators is a
//          J-inverter J = ω0 C(j,j+1) with a negative shunt capacitor on
//          each side, which the resonators' own capacitors absorb:
//              C(j,j+1) = k(j,j+1) C_R,   C_j = C_R - C(j-1,j) - C(j,j+1).
//          An end resonator must see its termination as a parallel
//          resistance R_p = Q X (Q its external Q). A series capacitor Cs
//          from the termination R gives exactly, at ω0, R_p = R (1 + Qs²) and
//          a parallel capacitance Cs Qs² / (1 + Qs²), Qs = 1 / (ω0 Cs R); a
//          divider (C1a from the resonator to the tap, C1b from the tap to
//          ground, R at the tap) is solved exactly at ω0 for the same R_p and
//          for the whole of the resonator's capacitance left by its
//          coupling. Both only raise R, so R_p > R:  L > R / (ω0 Q); and both
//          take at least the capacitance of the series capacitor from the
//          end resonator, which must be less than it has:
//          L < R (1 + Q² (1 - k)²) / (ω0 Q), k the end resonator's coupling.
//   mesh   The dual: a shunt capacitor between two series resonators is a
//          K-inverter K = 1 / (ω0 C(j,j+1)) with a negative series capacitor
//          on each side, absorbed by the resonators' own:
//              C(j,j+1) = C_R / k(j,j+1),  1/C_j = 1/C_R - 1/C(j-1,j) - 1/C(j,j+1).
//          An end resonator must see a series resistance R_s = X / Q; a
//          shunt capacitor Cp across the termination gives exactly, at ω0,
//          R_s = R / (1 + Qp²) and a series reactance -R Qp / (1 + Qp²),
//          Qp = ω0 Cp R. It only lowers R: L < Q R / ω0, and its reactance
//          must be less than the resonator's own:
//          L > Q R / ((1 + Q² (1 - k)²) ω0). (A divider of two capacitors
//          lowers R no further for the reactance it takes, so the mesh's ends
//          are always the shunt capacitor.)
//
// Which top-C end: the series capacitor (one small part, the resonator's
// own capacitor kept as its tuning capacitor), unless it would take more of
// the end resonator's capacitance than the resonator keeps for its own
// capacitor: then the divider, whose upper part is the whole of the
// resonator's capacitance (its tuning capacitor) and both parts larger than
// the capacitance the series capacitor would leave. That happens with a
// large inductance (the series capacitor's share grows towards the whole
// budget near the upper end of the range) and at wide bandwidths (an
// external Q near 2 or below, strong couplings); with the default
// inductance the series capacitor takes at most half of the resonator's
// capacitance, √(Q - 1) / Q of it. The divider also puts a transmission
// zero at infinity (C1b shorts the termination there), where the series
// capacitors leave top-C a floor of loss set by its capacitors alone.
//
// The default inductance: the resonators' reactance at the centre equal to
// the terminations', X = √(Rs RL). It lies in the middle (geometrically) of
// the range that the capacitive end couplings can reach, from R / Q, where
// the termination loads the end resonator directly, to about Q R, where
// the coupling takes all of its capacitance (top-C; the mesh's range runs
// the other way round), so both ends transform their terminations by as
// little as the external Q allows, and each end's part stays of the order of
// the resonators' capacitance. Where that lies outside the range (a
// bandwidth so wide that Q is near 1), the range's geometric middle.
#ifndef FILTERCALC_DESIGN_MAKING_NARROW_BAND_DESIGN_H_
#define FILTERCALC_DESIGN_MAKING_NARROW_BAND_DESIGN_H_

#include <optional>
#include <string>
#include <vector>

#include "design/making/coupled_layout.h"
#include "design/values/coupled_form.h"
#include "engine/prototype_ladder.h"

namespace filtercalc {

// Throws std::invalid_argument for a ladder with traps or of one element.
NarrowBandCoupling narrowBandCoupling(const PrototypeLadder& ladder, double fractionalBandwidth);

// The inductances the end couplings can reach (both bounds excluded), in
// henries; empty (lowest >= highest) where none can.
struct InductanceRange {
  double lowest;
  double highest;
  bool empty() const { return !(lowest < highest); }
};

InductanceRange inductanceRange(CoupledTopology topology, const NarrowBandCoupling& coupling,
                                double centreHertz, double sourceOhms, double loadOhms);

// Whether every resonator keeps a positive capacitance beside its
// couplings: 1 - k(j-1,j) - k(j,j+1) > 0 for every inner one, 1 - k > 0 at
// the ends. Where it does not, no inductance helps: the bandwidth is too
// wide for the form.
bool resonatorsKeepCapacitance(const NarrowBandCoupling& coupling);

// The default inductance (see the header), in henries, and whether it is
// the one of the matched reactance (else the range's middle).
struct DefaultInductance {
  double henries;
  bool matchedReactance;
};
DefaultInductance defaultInductance(CoupledTopology topology, const NarrowBandCoupling& coupling,
                                    double centreHertz, double sourceOhms, double loadOhms);

// The narrow-band values with inductance L (inside the range), every
// resonator aligned at the centre; nullopt where a part would not be
// positive.
std::optional<CoupledLayout> narrowBandLayout(CoupledTopology topology,
                                              const NarrowBandCoupling& coupling,
                                              double centreHertz, double inductance,
                                              double sourceOhms, double loadOhms);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_NARROW_BAND_DESIGN_H_
