#include "engine/elliptic_function.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/jacobi_elliptic.h"

namespace filtercalc {

namespace {

void setScaleAtPassEdge(CharacteristicFunction& f, double rippleDb) {
  scaleToMagnitudeAt(f, f.passEdge, rippleFactor(rippleDb));
}

// sqrt(k) cd(2j K/n, k), j = floor(n/2) .. 0: the ripple peaks of the
// classical function [Orf], ascending; for even n the first is DC.
std::vector<double> classicalPeaks(int order, double k) {
  const double quarterPeriod = completeEllipticK(k);
  std::vector<double> peaks;
  for (int j = order / 2; j >= 0; --j)
    peaks.push_back(std::sqrt(k) * jacobiCd(2 * j * quarterPeriod / order, k));
  return peaks;
}

// 1/w of each w, in reverse, ascending for ascending w: the stop-band dips
// of the pass-band peaks (DC becomes infinity), the transmission zeros of
// the reflection zeros.
std::vector<double> reciprocalsDescending(const std::vector<double>& ascending) {
  std::vector<double> reciprocals;
  for (auto w = ascending.rbegin(); w != ascending.rend(); ++w) reciprocals.push_back(1.0 / *w);
  return reciprocals;
}

}  // namespace

double degreeEquationModulus(int order, double k) {
  return std::exp(logModulusFromLogNome(order * logNome(k)));
}

double classicalAttenuationDb(int order, double rippleDb, double k) {
  // 10 log10(1 + e^t), t = 2 ln(eps / k1), without overflow for large t.
  return lossDbOfLogSquare(
      2.0 * (std::log(rippleFactor(rippleDb)) - logModulusFromLogNome(order * logNome(k))));
}

double modifiedModulus(int order, double k0) {
  const double cd = jacobiCd(completeEllipticK(k0) / order, k0);
  return k0 * cd * cd;
}

double steeperClassicalModulus(int order, double k) {
  // modifiedModulus rises monotonically from below k at k0 = k towards 1;
  // bisection to the last bit, keeping the upper end (steepness >= k).
  double low = k;
  double high = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    if (mid <= low || mid >= high) break;
    (modifiedModulus(order, mid) < k ? low : high) = mid;
  }
  return high;
}

CharacteristicFunction classicalEllipticFunction(int order, double rippleDb, double k) {
  CharacteristicFunction f = functionWithBandEdges(Approximation::kElliptic, order, k);
  f.dcZeroOrder = order % 2;
  const double quarterPeriod = completeEllipticK(k);
  for (int i = order / 2; i >= 1; --i)  // ascending: cd falls with its argument
    f.reflectionZeros.push_back(std::sqrt(k) * jacobiCd((2 * i - 1) * quarterPeriod / order, k));
  f.transmissionZeros = reciprocalsDescending(f.reflectionZeros);
  f.passBandPeaks = classicalPeaks(order, k);
  f.stopBandDips = reciprocalsDescending(f.passBandPeaks);
  setScaleAtPassEdge(f, rippleDb);
  return f;
}

CharacteristicFunction modifiedEvenEllipticFunction(int order, double rippleDb, double k) {
  if (order < 2 || order % 2 != 0)
    throw std::invalid_argument("modifiedEvenEllipticFunction: order must be even");
  const double k0 = steeperClassicalModulus(order, k);
  if (!(k0 < 1.0))
    throw std::domain_error("k too close to 1: no modulus below 1 in double is steep enough");
  const CharacteristicFunction classical = classicalEllipticFunction(order, rippleDb, k0);
  const double z1 = classical.reflectionZeros.front();
  const auto mapped = [z1](double w) {
    return std::sqrt((w * w - z1 * z1) / (1.0 - z1 * z1 * w * w));
  };
  CharacteristicFunction f = functionWithBandEdges(Approximation::kElliptic, order, k);
  f.dcZeroOrder = 2;
  for (std::size_t i = 1; i < classical.reflectionZeros.size(); ++i)
    f.reflectionZeros.push_back(mapped(classical.reflectionZeros[i]));
  f.transmissionZeros = reciprocalsDescending(f.reflectionZeros);
  // The classical peaks above z1 (all but DC) map onto the pass band, the
  // pass edge onto sqrt(k); the map takes 1/w to 1/v, so the dips follow.
  for (std::size_t j = 1; j < classical.passBandPeaks.size(); ++j)
    f.passBandPeaks.push_back(mapped(classical.passBandPeaks[j]));
  f.passBandPeaks.back() = f.passEdge;
  f.stopBandDips = reciprocalsDescending(f.passBandPeaks);
  setScaleAtPassEdge(f, rippleDb);
  return f;
}

CharacteristicFunction ladderEllipticFunction(int order, double rippleDb, double k) {
  return order % 2 != 0 ? classicalEllipticFunction(order, rippleDb, k)
                        : modifiedEvenEllipticFunction(order, rippleDb, k);
}

double ladderEllipticAttenuationDb(int order, double rippleDb, double k) {
  return order % 2 != 0
             ? classicalAttenuationDb(order, rippleDb, k)
             : classicalAttenuationDb(order, rippleDb, steeperClassicalModulus(order, k));
}

}  // namespace filtercalc
