// A prototype ladder built from parts with dissipation, simulated by the
// one simulation of the project (circuit/circuit_response.h), and its shape
// judged against the approximation's.
//
// The circuit. The simulation's law of a part's quality factor Q at f_q
// (circuit/ladder_circuit.h) is a fixed series resistance 2 pi f_q L / Q
// for an inductor and a fixed parallel conductance 2 pi f_q C / Q for a
// capacitor: at f_q = 1 / (2 pi) Hz and Q = 1/d these are d L and d C, so
// a prototype ladder taken as a circuit in henries and farads, 1 Hz for
// 2 pi rad/s of the prototype, with that quality is exactly the prototype
// with the dissipation d of the shift (predistortion.h) in its inductors
// and capacitors, each with its own d. The inverse shift's dissipation is
// what the same law makes of the high-pass circuit of the prototype at
// s -> 1/s: each series L becomes a series capacitor 1/L, each shunt C a
// shunt inductor 1/C, at the circuit frequency 1 / (2 pi w) Hz for the
// prototype's w; with Q = 1/d the capacitor is the admittance (1/L)(s + d)
// = 1 / (L / (1/w + d)) in the prototype's variable, the inductor
// (1/C)(s + d), so the prototype's L takes its d from the capacitors' Q and
// its C from the inductors'.
//
// The shape (lossyShape). With dissipation the pass band is judged by its
// flatness, its largest less its smallest loss up to the pass edge, and
// the stop band by its least loss from the stop edge on above the loss at
// DC, the reference point: both against the approximation's own, its
// ripple (the flatness of every approximation of the engine: its loss
// reaches 0 and the ripple on [0, passEdge]) and its least stop-band loss
// above its own loss at DC. The pass band is sampled at 64 n + 200
// frequencies evenly spaced up to the pass edge together with the
// target's extremes (its peaks, its reflection zeros on the axis and DC),
// where the extremes of an exact predistortion lie; the stop band from the
// stop edge over four decades at 50 frequencies a decade (the all-pole
// stop band falls monotonically, and the inverse shift's flattens towards
// its finite limit well within them). A predistorted design with equal
// dissipation reaches the target's figures to rounding (about 1e-9 dB);
// what the shape misses elsewhere is the deviation, the largest of
// |A(w) - A(0) - (A_target(w) - A_target(0))| up to the stop edge.
#ifndef FILTERCALC_DESIGN_MAKING_LOSSY_PROTOTYPE_H_
#define FILTERCALC_DESIGN_MAKING_LOSSY_PROTOTYPE_H_

#include "circuit/ladder_circuit.h"
#include "engine/characteristic_function.h"
#include "engine/predistortion.h"
#include "engine/prototype_ladder.h"

namespace filtercalc {

// The dissipation of the prototype's inductors and capacitors, in the form
// of the predistortion (predistortion.h); 0 for lossless parts.
struct PrototypeDissipation {
  double inductors = 0.0;
  double capacitors = 0.0;
};

// The prototype as a circuit (above), between a 1 ohm source and the
// ladder's load. An all-pole ladder only (series inductors and shunt
// capacitors); throws std::invalid_argument for one with traps.
LadderCircuit lossyPrototypeCircuit(const PrototypeLadder& ladder, DissipationForm form,
                                    PrototypeDissipation dissipation);

// The circuit's frequency, in Hz, of the prototype's w (rad/s, > 0).
double lossyPrototypeHertz(double omega, DissipationForm form);

struct LossyShape {
  double referenceLossDb = 0.0;   // at DC
  double flatnessDb = 0.0;        // largest less smallest loss on [0, passEdge]
  double targetFlatnessDb = 0.0;  // the approximation's: its ripple
  double stopBandDb = 0.0;        // least loss from the stop edge on, over referenceLossDb
  double targetStopBandDb = 0.0;  // the approximation's, over its own loss at DC
  double deviationDb = 0.0;       // the largest deviation from the target's shape (above)
};

// The lossy ladder's shape against `target` (the approximation's function:
// its band edges, extremes and response), simulated by circuit_response.
LossyShape lossyShape(const CharacteristicFunction& target, const PrototypeLadder& ladder,
                      DissipationForm form, PrototypeDissipation dissipation);

// Whether the shape meets the target's: the flatness at most its ripple
// and the stop band at least its attenuation, each within toleranceDb.
bool meetsTargetShape(const LossyShape& shape, double toleranceDb);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_LOSSY_PROTOTYPE_H_
