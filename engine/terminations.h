// The terminations of a prototype: a 1 ohm source and a load of r ohm.
//
// A lossless ladder between them passes at most the power 4 r / (1 + r)^2
// of what the source can give (all of it only when r = 1), so its loss has
// the flat part
//
//     A0 = 10 log10((1 + r)^2 / (4 r)) = -10 log10(1 - rho0^2),
//     rho0 = (r - 1) / (r + 1),
//
// on which the approximation's own loss sits: |S21|^2 = (1 - rho0^2) /
// (1 + |K|^2) (characteristic_function.h). A0 is the same for r and 1/r.
//
// A function with loss at DC, the even-order Chebyshev with its ripple
// there, is the exception: its ladder's loss at DC is a mismatch loss
// itself, 10 log10(1 + eps^2) = A0 of its own load ratio, so it adds no
// flat loss and is realisable only there. From (1 + r)^2 / (4 r) = 1 + eps^2,
// sqrt(r) - 1/sqrt(r) = 2 eps:
//
//     r = (sqrt(1 + eps^2) + eps)^2   or its inverse.
//
// A ladder that must end in r0 where the load is r can be brought to it by
// one resistor: r0 - r in series with the load (r0 > r) or r r0 / (r - r0)
// across it (r0 < r), so that the ladder sees r0 and its response keeps
// its shape. The load then receives r / r0 (series) or r0 / r (across) of
// the power the ladder gives, the loss 10 |log10(r0 / r)|. No resistive
// network that shows the ladder r0 does better: it has no current gain,
// so the load's current is at most the ladder's and the load receives at
// most r / r0 of the power (r0 > r), nor voltage gain, at most r0 / r
// (r0 < r); the one resistor reaches each bound. (The minimum-loss L-pad,
// matched at both ports, loses 20 log10(sqrt(t) + sqrt(t - 1)),
// t = max(r0/r, r/r0), more: it also shows the load a matched source,
// which the ladder's response does not need.)
#ifndef FILTERCALC_ENGINE_TERMINATIONS_H_
#define FILTERCALC_ENGINE_TERMINATIONS_H_

namespace filtercalc {

// A0 of the load r (> 0), accurate for r close to 1 as well:
// 10 log10(1 + (r - 1)^2 / (4 r)).
double mismatchLossDb(double loadOhms);

// The load ratio above 1 whose mismatch loss is lossDb (> 0):
// (sqrt(1 + eps^2) + eps)^2; the other is its inverse.
double loadRatioOfMismatch(double lossDb);

struct MatchingResistor {
  bool series = true;  // in series with the load (r0 > r), else across it
  double ohms = 0.0;
  double lossDb = 0.0;  // 10 |log10(r0 / r)|
};

// The resistor that shows a ladder the load r0 in place of r (both > 0,
// different).
MatchingResistor matchingResistor(double ladderLoadOhms, double loadOhms);

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_TERMINATIONS_H_
