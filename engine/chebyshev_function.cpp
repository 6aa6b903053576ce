#include "engine/chebyshev_function.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/jacobi_elliptic.h"

namespace filtercalc {

namespace {

constexpr double kPi = std::numbers::pi;

// The angle of the highest transmission zero of the classical even
// inverse Chebyshev function, (n - 1) pi / (2n).
double highestZeroAngle(int order) { return (order - 1) * kPi / (2.0 * order); }

// Where the modified even map takes the classical frequency 1 / cos(t) of
// stop edge 1 (see the header).
double modifiedFrequency(int order, double k, double t) {
  const double tm = highestZeroAngle(order);
  return std::sin(tm) / (std::sqrt(k) * std::sqrt(std::sin(tm - t) * std::sin(tm + t)));
}

}  // namespace

double logChebyshevOfInverse(int order, double k) {
  const double t = order * (std::log1p(complementaryModulus(k)) - std::log(k));
  // cosh t = e^t (1 + e^-2t) / 2.
  return t + std::log1p(std::exp(-2.0 * t)) - std::log(2.0);
}

CharacteristicFunction butterworthFunction(int order, double rippleDb, double k) {
  CharacteristicFunction f = functionWithBandEdges(Approximation::kButterworth, order, k);
  f.dcZeroOrder = order;
  f.passBandPeaks = {f.passEdge};
  f.stopBandDips = {f.stopEdge};
  scaleToMagnitudeAt(f, f.passEdge, rippleFactor(rippleDb));
  return f;
}

double butterworthAttenuationDb(int order, double rippleDb, double k) {
  return lossDbOfLogSquare(2.0 * (std::log(rippleFactor(rippleDb)) - order * std::log(k)));
}

CharacteristicFunction chebyshevFunction(int order, double rippleDb, double k) {
  CharacteristicFunction f = functionWithBandEdges(Approximation::kChebyshev, order, k);
  f.dcZeroOrder = order % 2;
  // Ascending: the cosines fall with their angles.
  for (int i = order / 2; i >= 1; --i)
    f.reflectionZeros.push_back(f.passEdge * std::cos((2 * i - 1) * kPi / (2.0 * order)));
  for (int j = order / 2; j >= 0; --j)
    f.passBandPeaks.push_back(2 * j == order ? 0.0 : f.passEdge * std::cos(j * kPi / order));
  f.passBandPeaks.back() = f.passEdge;
  f.stopBandDips = {f.stopEdge};
  scaleToMagnitudeAt(f, f.passEdge, rippleFactor(rippleDb));
  return f;
}

double chebyshevAttenuationDb(int order, double rippleDb, double k) {
  return lossDbOfLogSquare(
      2.0 * (std::log(rippleFactor(rippleDb)) + logChebyshevOfInverse(order, k)));
}

double inverseChebyshevPassEdge(int order, double k) {
  if (order % 2 != 0) return k;
  const double tm = highestZeroAngle(order);
  return k / std::sqrt(std::sin(tm) * std::sin(tm) + k * k * std::cos(tm) * std::cos(tm));
}

double inverseChebyshevAttenuationDb(int order, double rippleDb, double k) {
  return chebyshevAttenuationDb(order, rippleDb, inverseChebyshevPassEdge(order, k));
}

CharacteristicFunction inverseChebyshevFunction(int order, double rippleDb, double k,
                                                double attenuationDb) {
  CharacteristicFunction f = functionWithBandEdges(Approximation::kInverseChebyshev, order, k);
  if (!(attenuationDb > 0.0))
    throw std::invalid_argument("inverse Chebyshev function: attenuation not above 0");
  const double attenuation =
      std::min(attenuationDb, inverseChebyshevAttenuationDb(order, rippleDb, k));
  f.dcZeroOrder = order;
  const int zeros = order % 2 != 0 ? (order - 1) / 2 : order / 2 - 1;
  for (int i = 1; i <= zeros; ++i) {
    const double t = (2 * i - 1) * kPi / (2.0 * order);
    f.transmissionZeros.push_back(order % 2 != 0 ? f.stopEdge / std::cos(t)
                                                 : modifiedFrequency(order, k, t));
  }
  f.passBandPeaks = {f.passEdge};
  for (int j = 0; j <= zeros; ++j) {
    const double t = j * kPi / order;
    f.stopBandDips.push_back(order % 2 != 0 ? f.stopEdge / std::cos(t)
                                            : modifiedFrequency(order, k, t));
  }
  f.stopBandDips.front() = f.stopEdge;
  scaleToMagnitudeAt(f, f.stopEdge, rippleFactor(attenuation));
  return f;
}

}  // namespace filtercalc
