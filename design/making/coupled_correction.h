// The correction of a coupled-resonator filter's narrow-band values, so
// that the form as built has the band-pass response of its prototype where
// it matters: exactly the prototype's loss at both of its pass edges, and
// (Chebyshev) an equiripple pass band at exactly the ripple.
//
// Why the narrow-band values need it. The coupling formulas hold at the
// centre only: a coupling capacitor's susceptance grows with frequency
// (top-C) or its reactance falls (mesh), an end coupling's transformation
// ratio changes across the band, and the forms do not put their
// transmission zeros where the band-pass transformation does (n at DC and
// n at infinity): top-C has most of them at DC, mesh at infinity. The pass
// band tilts, its ripple grows on one side and the skirts part: at 4 %
// bandwidth (Butterworth n = 5, 10 MHz, 400 kHz between the 3 dB edges,
// 100 nH, 50 ohm, top-C) the narrow-band values lose 32.4 dB 400 kHz below
// the centre and 27.2 dB above it, where the prototype gives 31.0 and 29.2
// (200 kHz either side: 3.8 and 2.5 dB against 3.2 and 2.8).
//
// Why Newton iteration on the capacitors, not an exact synthesis. An exact
// synthesis of a band-pass function with the forms' transmission zeros
// would have to choose such a function first (no all-pole approximation
// has one for these zeros but the Chebyshev, through a generalised
// Chebyshev function, and none for Bessel's or Legendre's criteria), then
// extract it with every inductor of one value, which the forms' few degrees
// of freedom do not allow in general. The form has 2n + 1 capacitors free
// with the inductors fixed (the resonators' n, the n - 1 couplings and one
// more at each end), as many as the narrow-band response has degrees of
// freedom (the n zeros of the characteristic function in the complex plane
// and its level), so the capacitors can be solved for so many conditions
// on the response as built, with the one simulation (circuit_response.h),
// and the result is checked like every design.
//
// Stage 1 (every approximation): the characteristic function K = S11 / S21
// of the form, a complex value, equals e^{jθ} times the prototype's
// K(jx), x = (f² - f0²) / (f W) the band-pass variable, at the n + 1
// points x = x_p cos(π i / n), i = 0 ... n (x_p the prototype's pass edge:
// both pass edges, and for the Chebyshev its ripple peaks), θ free: 2n + 2
// real equations in the 2n + 1 capacitors and θ. In the narrow-band limit
// K is a polynomial of degree n in x with complex coefficients, which
// n + 1 values determine, so the solution is the prototype's response
// itself there, and close to it at any bandwidth; unlike the loss, K is
// smooth where it vanishes, so Newton's method converges quadratically.
// (The orientation of x is chosen by the narrow-band values' fit, for the
// Bessel and Legendre functions whose K(jx) is not symmetric.)
//
// Stage 2 (Chebyshev): the exchange. The unknowns are the capacitors and
// the n reflection zeros x_i; the equations: K = 0 at each x_i (2n real
// equations), the loss equal to the ripple at both pass edges and at the
// largest loss between each two adjacent zeros (n + 1): 3n + 1 of each. At
// the solution the pass band is equiripple at exactly the ripple up to both
// pass edges, and every reflection zero lies on the frequency axis (no loss).
// The peaks are found by golden-section search on each Newton step; their
// derivative with respect to the capacitors is the loss's own at the peak
// (a maximum does not move to first order).
//
// Stage 3 (a predistorted prototype, instead of stage 2): the form built
// with its parts' Q (target.dissipated), its loss equal to the
// approximation's shape plus a flat loss A_f at the 2n + 1 nodes
// x = x_p cos(pi j / (2n)), j = 0 ... 2n, in the log-magnitude (nepers).
// Where the shape has an extreme at a node (a Chebyshev's ripple peaks
// and reflection zeros, which are exactly these nodes; the centre of the
// monotonic functions) the condition holds at the form's own extreme near
// it, found by golden-section search between the neighbouring nodes on
// each step (the exchange): the flatness is then the shape's. The unknowns
// are the 2n + 1 capacitors and A_f, one more than the equations: the
// family of exact predistorted designs has one member for each flat loss
// (a load, which the ends transform), so each Newton step is the least one
// that solves the linearised system, J^T (J J^T)^-1 (-r), and A_f moves
// only as far as it must. Magnitude alone, not the complex S21: the check
// judges the magnitude, and the least steps keep the system regular where
// the magnitude's map folds (at the prototype's own load, a double
// reflection zero on the axis). Where it does not converge from stage 1's
// values, it gets there by continuation: the goal moved from stage 1's own
// lossy loss at the nodes to the shape in steps (a quarter first, halved
// where a step does not converge, to 1/256), then the exchange. Converged
// within 1e-8 neper (9e-8 dB), or 1e-5 after 60 steps.
//
// Both solve for log(C / C_narrow-band), which keeps every capacitor
// positive, except for an end's series capacitor (top-C) or shunt
// capacitor (mesh): the response follows the resistance r that it makes
// the end resonator see at the centre, and near the inductance at which
// the termination loads the resonator directly that capacitor is very
// large (or very small) and its logarithm moves r by almost nothing; its
// unknown is log(r / r_narrow-band), r kept beyond the termination's R.
// The Jacobian by forward differences (a relative step of 1e-7, against
// the double simulation's ~1e-13 relative error of K), each step damped
// until the sum of the squared residuals falls, at most a factor 1.35 on
// any capacitor (or r) per step.
//
// Precision: double. The simulation loses about f0/W digits' worth of a
// resonator's admittance to cancellation (at 0.5 % bandwidth, 200 times
// the rounding), leaving K to ~1e-13 relative, so the conditions are met to
// about 1e-11 dB: far below any ripple.
#ifndef FILTERCALC_DESIGN_MAKING_COUPLED_CORRECTION_H_
#define FILTERCALC_DESIGN_MAKING_COUPLED_CORRECTION_H_

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/making/coupled_layout.h"
#include "engine/characteristic_function.h"

namespace filtercalc {

// The band-pass target: the prototype's function about the centre with
// the bandwidth W.
struct DissipatedShape {
  CharacteristicFunction shape;  // the approximation's own function, no flat loss
  PartQuality quality;           // the parts'
};
struct CorrectionTarget {
  CharacteristicFunction function;
  double centreHertz = 0.0;
  double bandwidthHertz = 0.0;
  // For a predistorted prototype's function: stage 1, then stage 3 with
  // the parts' quality to the shape (no exchange).
  std::optional<DissipatedShape> dissipated = std::nullopt;
};

struct CoupledCorrectionValues {
  std::vector<double> values;   // one per part of the circuit
  std::vector<double> factors;  // log(C / C_narrow-band) of correctedParts, in their order
  int steps = 0;               // Newton steps, both stages
  double flatLossDb = 0.0;     // stage 3's flat loss over the shape
};

// The prototype's K(jx), c F(jx) (P = 1: all-pole), at a real x.
std::complex<double> characteristicValue(const CharacteristicFunction& f, double x);

// The capacitors the correction varies: every capacitor of the form.
std::vector<int> correctedParts(const CoupledStructure& structure);

// The corrected values of `circuit` (its parts' values are the narrow-band
// ones), or the reason there are none (one line): Newton's method did not
// converge.
struct CorrectionOutcome {
  std::optional<CoupledCorrectionValues> corrected;
  std::string failure;
  bool withLosses = false;  // the failure is stage 3's (stage 1 converged)
};
// Newton's method starts from the narrow-band values, or from `start`
// (factors as CoupledCorrectionValues::factors) where it has one per corrected part.
CorrectionOutcome correctCoupled(const LadderCircuit& circuit, const CoupledStructure& structure,
                                 const CorrectionTarget& target,
                                 const std::vector<double>& start = {});

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_COUPLED_CORRECTION_H_
