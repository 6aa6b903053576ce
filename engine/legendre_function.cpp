#include "engine/legendre_function.h"

#include <cmath>
#include <stdexcept>

namespace filtercalc {

namespace {

// P_0 .. P_last in t = y + 1 by Bonnet's recurrence, y P_i = (t - 1) P_i.
std::vector<Polynomial<CoefficientReal>> shiftedLegendre(int last) {
  using R = CoefficientReal;
  std::vector<Polynomial<R>> p{Polynomial<R>{R(1)}, Polynomial<R>{R(-1), R(1)}};
  for (int i = 1; i < last; ++i) {
    const Polynomial<R> yp = p[std::size_t(i)].shifted() - p[std::size_t(i)];
    p.push_back(R(1) / R(i + 1) * (R(2 * i + 1) * yp - R(i) * p[std::size_t(i - 1)]));
  }
  return p;
}

// L_n(u) / u^m in u, m = 1 (odd n) or 2 (even n), the polynomial whose
// roots give the zeros.
Polynomial<CoefficientReal> withoutDcRoots(const Polynomial<CoefficientReal>& l, int m) {
  return Polynomial<CoefficientReal>(
      std::vector<CoefficientReal>(l.coefficients().begin() + m, l.coefficients().end()));
}

// m, the roots of L_n at DC: 1 for odd n, 2 for even n, so never more than n.
int dcRoots(int order) { return order % 2 != 0 ? 1 : 2; }

// The zeros of the function with the pass edge at 1.
const std::vector<std::complex<double>>& unitEdgeZeros(int order) {
  static ZerosOfEachOrder zeros;
  return zeros.get(order, [order] {
    const int m = dcRoots(order);
    if (order <= m) return std::vector<std::complex<double>>{};
    // The roots in x = s^2 = -u: the coefficient of x^j is that of u^j
    // times (-1)^j.
    std::vector<CoefficientReal> c =
        withoutDcRoots(legendreOptimumPolynomial(order), m).coefficients();
    for (std::size_t j = 1; j < c.size(); j += 2) c[j] = -c[j];
    return offAxisZerosOfSquares(Polynomial<CoefficientReal>(std::move(c)));
  });
}

}  // namespace

Polynomial<CoefficientReal> legendreOptimumPolynomial(int order) {
  using R = CoefficientReal;
  if (order < 1) throw std::invalid_argument("Legendre function: order out of range");
  const bool odd = order % 2 != 0;
  const int k = odd ? (order - 1) / 2 : (order - 2) / 2;
  const std::vector<Polynomial<R>> p = shiftedLegendre(k);
  Polynomial<R> v{R(0)};
  for (int i = 0; i <= k; ++i)
    if (odd || i % 2 == k % 2) v = v + R(2 * i + 1) * p[std::size_t(i)];
  Polynomial<R> integrand = v * v;
  if (!odd) integrand = integrand.shifted();  // (y + 1) = t
  // The integral from t = 0, then t = 2u.
  std::vector<R> c(std::size_t(integrand.degree() + 2), R(0));
  R power(2);
  for (int j = 0; j <= integrand.degree(); ++j) {
    c[std::size_t(j + 1)] = integrand.coefficient(j) * power / R(j + 1);
    power *= 2;
  }
  R atOne(0);
  for (const R& x : c) atOne += x;
  for (R& x : c) x /= atOne;
  return Polynomial<R>(std::move(c));
}

CharacteristicFunction legendreFunction(int order, double rippleDb, double k) {
  CharacteristicFunction f = functionWithBandEdges(Approximation::kLegendre, order, k);
  f.dcZeroOrder = dcRoots(order);
  f.offAxisZeros = unitEdgeZeros(order);
  for (std::complex<double>& zeta : f.offAxisZeros) zeta *= f.passEdge;
  f.passBandPeaks = {f.passEdge};
  f.stopBandDips = {f.stopEdge};
  scaleToMagnitudeAt(f, f.passEdge, rippleFactor(rippleDb));
  return f;
}

}  // namespace filtercalc
