// The characteristic function of a normalised low-pass prototype: the value
// an approximation makes and the spectral factorisation and the ladder
// extraction work from.
//
// The loss of a lossless ladder between a 1 ohm source and its load is
//
//     A(w) = 10 log10(1 + |K(jw)|^2) + A0,   K(s) = c F(s) / P(s),
//     F(s) = s^m prod_i (s^2 + z_i^2) prod_j (s - zeta_j),
//     P(s) = prod_i (s^2 + p_i^2),
//
// (V. Belevitch, Classical Network Theory, Holden-Day 1968: the
// characteristic function K = reflection / transmission) with the
// reflection zeros z_i > 0 on the imaginary axis (no loss there), m more of
// them at DC, the reflection zeros zeta_j off the axis (the monotonic
// Bessel and Legendre functions have theirs there, in the right half plane),
// and the transmission zeros p_i > 0 (the loss poles, which traps realise).
// A0 is the flat loss of terminations that differ: between 1 ohm and r ohm
// the ladder passes at most 1 - rho0^2 of the power, rho0 = (r - 1)/(r + 1),
// so A0 = -10 log10(1 - rho0^2) = 10 log10((1 + r)^2 / (4 r)), and 0
// between equal terminations (terminations.h).
//
// The order n is the degree of the ladder, max(deg F, 2 #p); of its n
// transmission zeros those that are not at +-j p_i lie at infinity, and the
// ladder realises them by the shunt capacitors and series inductors. An
// all-pole approximation (Butterworth, Chebyshev, ...) has no p_i: P = 1.
//
// Every set of zeros and every c define a valid function exactly, so the
// zeros are held in double: the design is the function of these doubles,
// and the factorisation and the extraction realise that function, however
// its zeros were rounded.
//
// The approximation also says where the loss has its extremes: the peaks of
// the pass-band loss on [0, passEdge] and the dips of the stop-band loss on
// [stopEdge, infinity), both band edges included (infinity may be one of
// the dips). For an equiripple function these are closed forms, for a
// monotonic one the band edges; the theoretical ripple and attenuation are
// the loss evaluated there.
#ifndef FILTERCALC_ENGINE_CHARACTERISTIC_FUNCTION_H_
#define FILTERCALC_ENGINE_CHARACTERISTIC_FUNCTION_H_

#include <complex>
#include <vector>

#include "engine/approximation.h"
#include "engine/polynomial.h"

namespace filtercalc {

struct CharacteristicFunction {
  Approximation approximation = Approximation::kElliptic;  // the one that made it
  int order = 0;
  int dcZeroOrder = 0;                    // m
  std::vector<double> reflectionZeros;    // z_i, ascending
  // zeta_j, in either half plane: of a complex pair only the one with
  // Im > 0, a real zero with Im = 0.
  std::vector<std::complex<double>> offAxisZeros;
  std::vector<double> transmissionZeros;  // p_i, ascending
  double scale = 0.0;                     // c
  double flatLossDb = 0.0;                // A0
  double passEdge = 0.0;                  // rad/s, sqrt(k) in the geometric-mean normalisation
  double stopEdge = 0.0;                  // rad/s, 1/sqrt(k)
  std::vector<double> passBandPeaks;      // local maxima of A on [0, passEdge], ascending
  std::vector<double> stopBandDips;       // local minima of A on [stopEdge, inf], ascending
};

// deg F: m + 2 #z + the off-axis zeros (two for each complex pair).
int reflectionDegree(const CharacteristicFunction& f);

// |K(jw)|, from the zeros as products (accurate in double, unlike the
// expanded polynomials); omega may be infinity.
double characteristicMagnitude(const CharacteristicFunction& f, double omega);

// A(w) in dB, the flat loss included.
double lossDb(const CharacteristicFunction& f, double omega);

// The theoretical extremes, the flat loss included: the largest loss on
// [0, passEdge] (the ripple) and the smallest on [stopEdge, infinity) (the
// attenuation).
double largestPassBandLossDb(const CharacteristicFunction& f);
double smallestStopBandLossDb(const CharacteristicFunction& f);

// eps = sqrt(10^(loss/10) - 1): |K| where the loss (without the flat loss)
// is lossDb; for the ripple, |K| on the ripple peaks of the pass band.
double rippleFactor(double lossDb);

// 10 log10(1 + e^t), the loss of |K|^2 = e^t, without overflow for large t.
double lossDbOfLogSquare(double t);

// Sets c so that |K| is `magnitude` at omega.
void scaleToMagnitudeAt(CharacteristicFunction& f, double omega, double magnitude);

// The opening every approximation's function starts from: its approximation
// and order, the pass edge at sqrt(k) and the stop edge at 1/sqrt(k), and
// nothing else. Throws std::invalid_argument, naming the approximation, for
// an order below 1 or k outside (0, 1).
CharacteristicFunction functionWithBandEdges(Approximation approximation, int order, double k);

// F(s) with c = 1 as a polynomial in s, formed in Real from the exact
// squares and products of the doubles.
template <class Real>
Polynomial<Real> reflectionPolynomial(const CharacteristicFunction& f) {
  std::vector<Real> offsets;
  for (double z : f.reflectionZeros) offsets.push_back(Real(z) * Real(z));
  const Polynomial<Real> h = productOfLinear(offsets);
  // h(x) in s: its coefficient of x^i is that of s^(2i); then times s^m.
  std::vector<Real> c(std::size_t(2 * h.degree() + 1 + f.dcZeroOrder), Real(0));
  for (int i = 0; i <= h.degree(); ++i) c[std::size_t(2 * i + f.dcZeroOrder)] = h.coefficient(i);
  Polynomial<Real> p(std::move(c));
  for (const std::complex<double>& zeta : f.offAxisZeros) {
    const Real re(zeta.real());
    const Real im(zeta.imag());
    // (s - zeta) for a real zero, (s - zeta)(s - conj zeta) for a pair.
    p = im == 0 ? p * Polynomial<Real>{-re, Real(1)}
                : p * Polynomial<Real>{re * re + im * im, -2 * re, Real(1)};
  }
  return p;
}

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_CHARACTERISTIC_FUNCTION_H_
