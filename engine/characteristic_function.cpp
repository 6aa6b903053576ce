#include "engine/characteristic_function.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace filtercalc {

namespace {

// The product form of |F(jw)| / |P(jw)| without the constant c. At
// infinity the ratio of the leading terms decides: 0, 1 or infinity.
double unscaledMagnitude(const CharacteristicFunction& f, double omega) {
  if (std::isinf(omega)) {
    const int excess = reflectionDegree(f) - 2 * int(f.transmissionZeros.size());
    return excess > 0 ? std::numeric_limits<double>::infinity() : excess < 0 ? 0.0 : 1.0;
  }
  const double w2 = omega * omega;
  double value = std::pow(omega, f.dcZeroOrder);
  for (double z : f.reflectionZeros) value *= std::fabs(z * z - w2);
  for (const std::complex<double>& zeta : f.offAxisZeros) {
    const std::complex<double> jw(0.0, omega);
    value *= zeta.imag() == 0.0 ? std::abs(jw - zeta) : std::abs(jw - zeta) * std::abs(jw - std::conj(zeta));
  }
  for (double p : f.transmissionZeros) value /= std::fabs(p * p - w2);
  return value;
}

}  // namespace

int reflectionDegree(const CharacteristicFunction& f) {
  int degree = f.dcZeroOrder + 2 * int(f.reflectionZeros.size());
  for (const std::complex<double>& zeta : f.offAxisZeros) degree += zeta.imag() == 0.0 ? 1 : 2;
  return degree;
}

double characteristicMagnitude(const CharacteristicFunction& f, double omega) {
  return f.scale * unscaledMagnitude(f, omega);
}

double lossDb(const CharacteristicFunction& f, double omega) {
  const double kk = characteristicMagnitude(f, omega);
  return 10.0 / std::log(10.0) * std::log1p(kk * kk) + f.flatLossDb;
}

double largestPassBandLossDb(const CharacteristicFunction& f) {
  double largest = 0.0;
  for (double w : f.passBandPeaks) largest = std::max(largest, lossDb(f, w));
  return largest;
}

double smallestStopBandLossDb(const CharacteristicFunction& f) {
  double smallest = std::numeric_limits<double>::infinity();
  for (double w : f.stopBandDips) smallest = std::min(smallest, lossDb(f, w));
  return smallest;
}

double rippleFactor(double lossDb) {
  return std::sqrt(std::expm1(lossDb * std::log(10.0) / 10.0));
}

double lossDbOfLogSquare(double t) {
  const double lnLoss = t > 0.0 ? t + std::log1p(std::exp(-t)) : std::log1p(std::exp(t));
  return 10.0 / std::log(10.0) * lnLoss;
}

void scaleToMagnitudeAt(CharacteristicFunction& f, double omega, double magnitude) {
  f.scale = magnitude / unscaledMagnitude(f, omega);
}

CharacteristicFunction functionWithBandEdges(Approximation approximation, int order, double k) {
  if (order < 1 || !(k > 0.0 && k < 1.0))
    throw std::invalid_argument(std::string(approximationName(approximation)) +
                                " function: order or k out of range");
  CharacteristicFunction f;
  f.approximation = approximation;
  f.order = order;
  f.passEdge = std::sqrt(k);
  f.stopEdge = 1.0 / std::sqrt(k);
  return f;
}

}  // namespace filtercalc
