// The roots of the engine's polynomials: all of them at once in double,
// then each polished in extended precision.
//
//   - Aberth-Ehrlich iteration in double (O. Aberth, Iteration methods for
//     finding all zeros of a polynomial simultaneously, Math. Comp. 27
//     (1973) 339-344): z_i -= w_i / (1 - w_i sum_{j != i} 1/(z_i - z_j)),
//     w_i = p(z_i)/p'(z_i), cubically convergent once the roots are
//     separated;
//   - Newton's iteration in the extended precision Real, whose quadratic
//     convergence takes a double root to the full width in about three
//     steps.
// Both take the polynomial as an evaluator: any type with
//     template <class T> T newtonStep(const T& x) const   // p(x) / p'(x)
// for T the complex double (Aberth) and the extended real or complex
// (Newton), so that each caller evaluates its polynomial in the form that
// keeps it accurate (products of known factors where there are some).
#ifndef FILTERCALC_ENGINE_ROOT_FINDING_H_
#define FILTERCALC_ENGINE_ROOT_FINDING_H_

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/extended_precision.h"

namespace filtercalc {

// Thrown when an iteration does not converge; the design it belongs to is
// then reported as failed, never given.
class FactorisationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A root from aberthRoots whose imaginary part is below 1e-9 of its
// modulus is a real one. For a pair of natural modes -a +- jb (the roots
// x = s^2 of spectral_factorisation.h), |Im x| / |x| = 2ab / (a^2 + b^2),
// about 1/Q, which stays above 1e-5 for every design of the engine (order
// 25, 3 dB, k = 0.9999 comes closest); the roots of the Bessel and Legendre
// polynomials (off_axis_zeros.h) stay far from it.
inline constexpr double kRealRoot = 1e-9;

// All `degree` roots in double, started on a circle of `radius` (the
// geometric mean of the root moduli, |p(0) / lead(p)|^(1/degree), is a good
// one). The sweeps stop when no root moves by more than 1e-14 of its
// modulus, or after 200 sweeps, where rounding in double keeps the steps
// above that at high orders. The roots are only start values: the polish
// in extended precision judges them.
template <class Evaluator>
std::vector<std::complex<double>> aberthRoots(const Evaluator& p, int degree, double radius) {
  using Complex = std::complex<double>;
  constexpr int kMaxSweeps = 200;
  constexpr double kSettled = 1e-14;
  constexpr double kPi = std::numbers::pi;
  std::vector<Complex> z(static_cast<std::size_t>(degree));
  for (std::size_t i = 0; i < z.size(); ++i)
    z[i] = std::polar(radius, 2.0 * kPi * (double(i) + 0.25) / double(z.size()) + 0.4);
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    double largestStep = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      const Complex w = p.newtonStep(z[i]);
      Complex repulsion = 0.0;
      for (std::size_t j = 0; j < z.size(); ++j)
        if (j != i) repulsion += 1.0 / (z[i] - z[j]);
      const Complex step = w / (1.0 - w * repulsion);
      z[i] -= step;
      largestStep = std::max(largestStep, std::abs(step) / std::max(std::abs(z[i]), 1e-300));
    }
    if (largestStep < kSettled) break;
  }
  for (const Complex& root : z)
    if (!std::isfinite(root.real()) || !std::isfinite(root.imag()))
      throw FactorisationError("root iteration diverged");
  return z;
}

// Newton's iteration from `x` in Real (T is Real or its complex type).
// Convergence is quadratic: once a step is below 2^-(5 bits / 8) of |x|,
// the error it leaves is of the order of its square times |p'' / p'| |x|,
// which stays below 2^-bits while the roots are more than 2^-(bits / 4) of
// |x| apart (2^-32 at 128 bits). Three steps take a root from double
// accuracy to the full width. Throws if a dozen steps do not converge.
template <class Real, class Evaluator, class T>
T polishedRoot(const Evaluator& p, T x) {
  using std::abs;
  using std::ldexp;
  constexpr int kMaxSteps = 12;
  const Real tolerance = ldexp(Real(1), -(5 * ExtendedTraits<Real>::kBits / 8));
  for (int i = 0; i < kMaxSteps; ++i) {
    const T step = p.newtonStep(x);
    x -= step;
    if (abs(step) <= tolerance * abs(x)) return x;
  }
  throw FactorisationError("Newton's iteration on a root did not converge");
}

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_ROOT_FINDING_H_
