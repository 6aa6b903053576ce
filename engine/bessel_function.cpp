#include "engine/bessel_function.h"

#include <cmath>
#include <stdexcept>

namespace filtercalc {

namespace {

// F(s) F(-s) / x of the delay-normalised function, in x = s^2: with
// B = Be(x) + s Bo(x), B(s) B(-s) = Be^2 - x Bo^2, less B(0)^2.
Polynomial<CoefficientReal> squaresPolynomial(int order) {
  const Polynomial<CoefficientReal> b = besselPolynomial(order);
  const Polynomial<CoefficientReal> even = b.evenPart();
  const Polynomial<CoefficientReal> odd = b.oddPartOverS();
  const Polynomial<CoefficientReal> d = even * even - (odd * odd).shifted();
  // The constant term is B(0)^2 - B(0)^2 = 0 exactly (integers).
  return Polynomial<CoefficientReal>(
      std::vector<CoefficientReal>(d.coefficients().begin() + 1, d.coefficients().end()));
}

// The zeros of the delay-normalised function.
const std::vector<std::complex<double>>& delayNormalisedZeros(int order) {
  static ZerosOfEachOrder zeros;
  return zeros.get(order, [order] {
    return order == 1 ? std::vector<std::complex<double>>{}
                      : offAxisZerosOfSquares(squaresPolynomial(order));
  });
}

}  // namespace

Polynomial<CoefficientReal> besselPolynomial(int order) {
  Polynomial<CoefficientReal> previous{CoefficientReal(1)};
  Polynomial<CoefficientReal> current{CoefficientReal(1), CoefficientReal(1)};
  if (order == 0) return previous;
  for (int n = 2; n <= order; ++n) {
    Polynomial<CoefficientReal> next =
        CoefficientReal(2 * n - 1) * current + previous.shifted().shifted();
    previous = std::move(current);
    current = std::move(next);
  }
  return current;
}

CharacteristicFunction besselFunction(int order, double rippleDb, double k) {
  CharacteristicFunction f = functionWithBandEdges(Approximation::kBessel, order, k);
  f.dcZeroOrder = 1;
  f.offAxisZeros = delayNormalisedZeros(order);
  f.scale = 1.0 / static_cast<double>(besselPolynomial(order).coefficient(0));
  // wr where |K| = eps, by bisection on the monotonic |K|: from a bracket
  // that holds for every ripple of the engine, to the last bit.
  const double eps = rippleFactor(rippleDb);
  double low = 1e-6;
  double high = 1e3;
  if (!(characteristicMagnitude(f, low) < eps && characteristicMagnitude(f, high) > eps))
    throw std::domain_error("Bessel function: the ripple is out of the bracket of its edge");
  for (int i = 0; i < 200; ++i) {
    const double mid = std::sqrt(low * high);
    if (mid <= low || mid >= high) break;
    (characteristicMagnitude(f, mid) < eps ? low : high) = mid;
  }
  const double scale = f.passEdge / high;
  for (std::complex<double>& zeta : f.offAxisZeros) zeta *= scale;
  f.passBandPeaks = {f.passEdge};
  f.stopBandDips = {f.stopEdge};
  scaleToMagnitudeAt(f, f.passEdge, eps);
  return f;
}

}  // namespace filtercalc
