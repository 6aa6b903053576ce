// Predistortion: the lossless prototype ladder of an all-pole approximation
// that, built from parts with dissipation, has the approximation's shape
// exactly, at the cost of a flat extra loss.
//
// Uniform dissipation. A prototype whose every inductor L has the series
// resistance d L and every capacitor C the parallel conductance d C has
// the immittances L (s + d) and C (s + d): it is the lossless ladder at
// s + d, and its transmission T(s + d) (S. Darlington, Synthesis of
// reactance 4-poles which produce prescribed insertion loss
// characteristics, J. Math. Phys. 18 (1939) 257-353, on dissipation; H. W.
// Bode, Network Analysis and Feedback Amplifier Design, Van Nostrand 1945,
// on uniform dissipation). Every natural mode moves left by d. So the
// lossless ladder is designed on the natural modes p_i + d of the
// approximation's H(s) = 1 / (e prod (s - p_i)):
//
//     T(s) = kappa / E_l(s),   E_l(s) = prod (s - p_i - d),
//     T(s + d) = kappa e H(s),
//
// the approximation's exact shape with the flat loss -20 log10(kappa e)
// (M. Dishal, Design of dissipative band-pass filters producing desired
// exact amplitude-frequency characteristics, Proc. IRE 37 (1949)
// 1050-1069; A. I. Zverev, Handbook of Filter Synthesis, Wiley 1967, and
// H. J. Blinchikoff, A. I. Zverev, Filtering in the Time and Frequency
// Domains, Wiley 1976, on predistorted designs; G. C. Temes, S. K. Mitra,
// Modern Filter Theory and Design, Wiley 1973, on dissipation). The floor:
// E_l must stay Hurwitz, d < min |Re p_i|, beyond which no lossless ladder
// exists (dissipationFloor).
//
// The inverse shift. A prototype whose inductors have the parallel
// resistance L / d and capacitors the series resistance d / C has the
// immittances L / (1/s + d), C / (1/s + d): the lossless ladder at
// 1 / (1/s + d), its poles p_i moved to p_i / (1 + d p_i), with the floor
// d < min |Re 1/p_i| = min |Re p_i| / |p_i|^2. Its lossy transmission is
//
//     c H(s) (1 + d s)^n,   c = kappa e prod (1 + d p_i),
//
// the shape with n zeros at -1/d instead of infinity: the loss falls by
// 10 n log10(1 + d^2 w^2), nothing at DC, 4.34 n d^2 w^2 dB for small d w.
// This is what the high-pass transformation s -> 1/s makes of parts with
// a fixed series (inductor) and parallel (capacitor) resistance, the
// transmission zeros at DC of the high-pass filter moved to -d (in its own
// variable): the poles are predistorted exactly, the zeros cannot be (a
// ladder's lie on the axis).
//
// Passivity (the largest scale). |T(jw)| <= 1 is the lossless ladder's
// bound (power into the load at most what the source can give):
// kappa^2 <= G0 = min over w of |E_l(jw)|^2. With
//
//     G(x) = E_l(s) E_l(-s),  x = s^2,  a product of x^2 + (2 q - b^2) x + q^2
//            for each pair s^2 + b s + q of E_l and r^2 - x for each real mode r,
//
// G0 is the least of G on the negative real axis x = -w^2, found among
// x = 0 and the real roots of G' there (Aberth's iteration for all roots
// of G' at once, root_finding.h). At kappa^2 = G0 the ladder passes all
// the power at w0 = sqrt(-x0), where the approximation peaks once moved:
// for every approximation but some at the smallest d that is above DC.
//
// The reflection (V. Belevitch, Classical Network Theory, Holden-Day 1968):
// |K|^2 = 1/|T|^2 - 1, so with P = 1
//
//     c^2 F(s) F(-s) = Q(x) = G(x) / kappa^2 - 1,   c = 1 / kappa,
//
// the characteristic function of the lossless ladder (characteristic_
// function.h). At kappa^2 = G0, x0 is a root of Q of multiplicity 2 (a
// reflection zero on the axis at w0: Q >= 0 there and touches 0) or, at
// DC, 1 (m = 1). It is divided out, and the n - 2 (n - 1) other roots
// found by Aberth's iteration in double from steps evaluated in 128 bits
// and polished there by Newton's (root_finding.h): real x > 0 give the real
// zeros +-sqrt(x), the complex ones the quadruples +-sqrt(x), +-conj. F
// takes the half in the right half plane, which keeps the digits of the
// extraction as it does for the Bessel and Legendre functions
// (off_axis_zeros.h, ladder_extraction.h). The function is then the
// engine's: its zeros in double (a valid function however they round), and
// the factorisation (spectral_factorisation.h) and Cauer's continued
// fraction (ladder_extraction.h) realise it unchanged; every element of an
// all-pole ladder is positive for any such F. Only the width is chosen
// here (below).
//
// Unequal dissipation (the inductors' d_L and the capacitors' d_C apart)
// has no such exact design: dissipation_correction.h corrects the ladder
// predistorted for the mean.
//
// The terminations. F(0) != 0 unless the peak is at DC: the ladder
// passes |T(0)|^2 = G0 / G(0) < 1 at DC and ends in its own load
// r0 = (E(0) + |c F(0)|)^2 (E(0)^2 - c^2 F(0)^2 = 1) or, turned round,
// 1/r0, the mismatch of |T(0)|: no choice of the zeros' half planes
// changes |rho(0)|^2 = 1 - |T(0)|^2, and a smaller kappa only moves the
// load farther from 1 ohm. So a lossless ladder between equal
// terminations exists only when the peak is at DC (r0 = 1), and a load r
// reaches a ladder of its own exactly when its mismatch is at least r0's:
// then kappa^2 = G(0) 4 r / (1 + r)^2 (no reflection zero on the axis, all
// of them off it), the flat loss more by mismatchLossDb(r) -
// mismatchLossDb(r0). Nearer 1 ohm the ladder ends in r0 on the load's side
// of 1 ohm and a resistor brings it to the load (terminations.h): in series
// for r0 above it, across it below, the least loss of any resistive
// network that shows the ladder r0 (a resistive network has no voltage or
// current gain), 10 |log10(r0 / r)| dB. Of all lossless ladders with one
// resistive network at the load this is the least flat loss: with a load
// r_c of the ladder, the loss is mismatchLossDb(r_c) plus the resistor's
// 10 |log10(r_c / r)|, which rises with r_c beyond r (nearer 1 ohm than
// r_c) and falls towards r (farther).
//
// Precision. Near the floor a mode of E_l comes close to the axis; its
// distance a = |Re p| - d sets the pole's Q, |p| / (2 a), the dip of G at
// its resonance, and how near its root x = p^2 of E_l E_l(-s) comes to its
// conjugate (|Im x| / |x| about 2 a / |p|). The factorisation tells a real
// root by |Im x| / |x| < 1e-9 (root_finding.h): kFloorMargin keeps d a
// millionth of the floor below it, where the flat loss is 85 dB or more at
// every order (measured below), far past any use; the designs still work
// at 1e-8 of it and fail from 1e-9 on. At the other end, d below
// kLeastDissipation of the floor is refused: G' is then nearly the plain
// function's, whose n - 1 roots meet at DC, and its products lose the
// digits Newton's polish needs (at 1e-12 of the floor); such a d changes
// the loss by about 1e-8 dB, so nothing needs predistorting. In between,
// the peak and the reflection zeros are found in double and polished in
// 128 bits, which gives the double zeros in full (their rounding is the
// function's definition, characteristic_function.h); the extraction runs
// in predistortionExtractionBits, the measured loss of the order plus 53
// bits for double and a margin of 20, as in ladder_extraction.h. The worst
// over the four approximations, ripples 0.001 to 3 dB, entered loads of
// 0.001 to 1000 ohm and d from 1e-9 to 1 - 2e-6 of the floor, both forms
// (`filtercalc_predistortion_bench --precision`):
//
//     order        2   3   4   5   6   7   8   9  10  11  12  13
//     lost bits    6  21  23  24  24  26  28  28  31  32  33  35
//     order       14  15  16  17  18  19  20  21  22  23  24  25
//     lost bits   36  36  39  40  40  42  47  49  52  56  59  61
//
// 128 bits up to order 22, 192 above; the least flat loss at 1 - 2e-6 of
// the floor 103 to 109 dB up to order 15, 85 dB at order 25. The most is
// lost at both ends: near the floor (high-Q modes) and at the least d,
// where the function nears the plain one between equal terminations, whose
// reflection zeros all sit at DC (ladder_extraction.h).
//
// The filter kinds. A fixed series resistance 2 pi f_q L / Q_L of each
// inductor and a parallel one Q_C / (2 pi f_q C) of each capacitor
// (circuit/ladder_circuit.h) are, in the filter's own variable s, the
// shift by delta_L = 2 pi f_q / Q_L and delta_C = 2 pi f_q / Q_C. With the
// prototype's 1 rad/s at w0 (LPF, HPF: 2 pi sqrt(f_pass f_stop)) or its
// bandwidth wb (BPF, BRF: 2 pi times that of the band-pass variable):
//   - LPF: s_n = s / w0, the shift exactly, d_L = delta_L / w0 and
//     d_C = delta_C / w0 (sqrt(k) / Q for Q at the pass edge);
//   - HPF: s_n = w0 / s, the inverse shift; the poles exactly, the zeros
//     at -d (above). The prototype's series L is the HPF's shunt inductor,
//     so d_L = delta_L / w0, d_C = delta_C / w0 again (1 / (sqrt(k) Q)
//     for Q at the pass edge, k = f_stop / f_pass);
//   - BPF: s_n = (s^2 + w0^2) / (wb s); each resonator, series or shunt,
//     is shifted by (delta_L + delta_C (w0/w)^2) / wb or the same with L
//     and C exchanged, at the centre d = (delta_L + delta_C) / wb for
//     every element, unequal Q included: the shift to first order in
//     delta / w0 (1/Q). Over the pass band the shift varies as (w0 / w)^2,
//     by about the relative bandwidth, and tilts the shape: a real
//     prototype cannot follow it (its band-pass response is geometrically
//     symmetric), so the BPF needs its own circuit corrected
//     (dissipation_correction.h);
//   - BRF: s_n = wb s / (s^2 + w0^2), 1/s_n shifted by (delta_L +
//     delta_C) / wb near the centre: the inverse shift with that d, to the
//     same order, and the same tilt.
// `filtercalc_predistortion_bench --kinds` measures each.
#ifndef FILTERCALC_ENGINE_PREDISTORTION_H_
#define FILTERCALC_ENGINE_PREDISTORTION_H_

#include <complex>
#include <optional>
#include <vector>

#include "engine/characteristic_function.h"
#include "engine/prototype_design.h"
#include "engine/prototype_ladder.h"
#include "engine/terminations.h"

namespace filtercalc {

// How far below the floor a dissipation must stay, relatively (above).
inline constexpr double kFloorMargin = 1e-6;
// The least dissipation, relative to the floor (above).
inline constexpr double kLeastDissipation = 1e-9;

// Where the dissipation acts (above).
enum class DissipationForm {
  kShift,         // s -> s + d: L in series with d L, C in parallel with d C
  kInverseShift,  // 1/s -> 1/s + d: L in parallel with L / d, C in series with d / C
};

// Which load the ladder ends in.
enum class PredistortedLoad {
  // The entered load where a smaller scale reaches it, else the own load
  // on its side of 1 ohm with a matching resistor (the rule above).
  kEntered,
  // Always the own load on the entered load's side of 1 ohm, with a
  // matching resistor where it differs.
  kOwn,
};

struct PredistortionSpec {
  // An all-pole approximation, its order, ripple and k; loadOhms is the
  // entered load over the 1 ohm source.
  PrototypeSpec prototype;
  double dissipation = 0.0;  // d, in the prototype's normalisation
  DissipationForm form = DissipationForm::kShift;
  PredistortedLoad load = PredistortedLoad::kEntered;
};

struct PredistortedDesign {
  PredistortionSpec spec;
  // The approximation's own function (the shape), without a flat loss.
  CharacteristicFunction target;
  // The lossless ladder's function, |T| <= 1, flatLossDb 0. Its band
  // extremes are not kept: the shape is judged on the lossy ladder.
  CharacteristicFunction function;
  // The natural modes of the lossless ladder, those with Im >= 0.
  std::vector<std::complex<double>> losslessPoles;
  double floor = 0.0;        // dissipationFloor
  double ownLoadOhms = 1.0;  // r0 >= 1, the load of the largest scale
  PrototypeLadder ladder;    // its realisation, ending in ladder.loadOhms
  // -20 log10 c: the lossy ladder's loss over the target's at every
  // frequency, into ladder.loadOhms (the inverse shift: less
  // 10 n log10(1 + d^2 w^2)).
  double shapeLossDb = 0.0;
  // From ladder.loadOhms to the entered load, where they differ.
  std::optional<MatchingResistor> matching;
  double flatLossDb = 0.0;  // shapeLossDb and the matching resistor's loss
};

// min |Re p_i| (kShift) or min |Re 1/p_i| (kInverseShift) of the poles of
// the approximation's H: the dissipation must stay below it (less
// kFloorMargin). Throws DesignError: kOutOfRange for an approximation with
// traps or a spec outside the engine's domain.
double dissipationFloor(const PrototypeSpec& spec, DissipationForm form);

// The width of the extraction (one of kExtractionWidths) for a
// predistorted design of this order (the measurement above).
int predistortionExtractionBits(int order);

// The design. Throws DesignError: kOutOfRange for an approximation with
// traps, a dissipation not above 0 or a spec outside the domain,
// kUnrealisable at or beyond the floor (naming it), kNumerical when the
// numbers fail.
PredistortedDesign designPredistorted(const PredistortionSpec& spec);

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_PREDISTORTION_H_
