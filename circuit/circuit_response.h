// The one simulation of a ladder (ladder_circuit.h) between its source and
// load resistors, for any values of its parts: the design's own, the values
// as printed, standard values, or values varied by a caller.
//
// The chain matrix [[A, B], [C, D]] of the ladder at s = jω is the product
// of its branches' matrices in signal order: a series branch of impedance Z
// multiplies it by [[1, Z], [0, 1]], a shunt branch of admittance Y by
// [[1, 0], [Y, 1]]. A branch's impedance follows from its network: parts in
// series add their impedances, networks in parallel their admittances. An
// inductor is jωL (plus its series resistance, with a finite Q), a capacitor
// 1/(jωC) (with its parallel conductance, 1/(G + jωC)), a resistor R.
// Between a source resistor Rs and a load RL, with Δ = A RL + B + C Rs RL + D Rs, the
// scattering parameters referred to each port's own resistance are
//
//     S21 = 2 √(Rs RL) / Δ      S12 = S21 (AD - BC) = S21
//     S11 = (A RL + B - C Rs RL - D Rs) / Δ      S22 = (D Rs + B - C Rs RL - A RL) / Δ,
//
// S12 being S21 because every branch matrix, and so their product, has the
// determinant 1 (a ladder of passive parts is reciprocal); it is
// taken so, never from the determinant computed, which cancels at high
// loss. The transducer loss is -20 log10 |S21|; where the two resistors are
// equal it is the insertion loss (a source of 2 V behind R then gives
// V(out) = S21).
//
// Lossless parts leave A and D real and B and C imaginary, so four reals
// carry the matrix: that is the path of every lossless circuit, and the
// complex one is taken only for parts with a finite Q or a resistor. Of a
// lossless circuit the S-parameters keep its power balance, |S11|² + |S21|² = 1,
// to the rounding, and no magnitude exceeds 1 (see sParameters).
#ifndef FILTERCALC_CIRCUIT_CIRCUIT_RESPONSE_H_
#define FILTERCALC_CIRCUIT_CIRCUIT_RESPONSE_H_

#include <complex>
#include <memory>
#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"

namespace filtercalc {

struct CompiledLadder;

struct SParameters {
  std::complex<double> s11, s21, s12, s22;
};

// The ladder reduced, for one set of values (one per part of `circuit`, in
// the order of its parts: henries, farads), to what its response needs, to
// be evaluated at many frequencies. Frequencies are in Hz and must be
// positive and finite.
class LadderResponse {
 public:
  LadderResponse(const LadderCircuit& circuit, std::span<const double> values);
  ~LadderResponse();
  LadderResponse(LadderResponse&&) noexcept;
  LadderResponse& operator=(LadderResponse&&) noexcept;

  // The transducer loss, -20 log10 |S21|, in dB.
  double lossDb(double hertz) const;
  // The same as a power ratio, 1 / |S21|^2 (10^(loss/10)), without the
  // logarithm: what a search that only compares losses needs.
  double lossRatio(double hertz) const;
  // Each port referred to its own termination.
  SParameters sParameters(double hertz) const;
  // The group delay -d(arg S21)/dω, in seconds.
  double groupDelaySeconds(double hertz) const;
  // The ladder in flat arrays (compiled_ladder.h), for the circuit layer's
  // own searches of it.
  const CompiledLadder& compiled() const { return *compiled_; }

 private:
  std::unique_ptr<CompiledLadder> compiled_;
};

// One evaluation each.
double insertionLossDb(const LadderCircuit& circuit, std::span<const double> values, double hertz);
SParameters sParameters(const LadderCircuit& circuit, std::span<const double> values, double hertz);

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_CIRCUIT_RESPONSE_H_
