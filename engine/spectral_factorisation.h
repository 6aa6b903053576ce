// Spectral factorisation of a characteristic function: the Hurwitz
// polynomial E(s) of
//
//     E(s) E(-s) = P(s) P(-s) + c^2 F(s) F(-s),
//
// so that the transmission of the ladder is P(s)/E(s) and its reflection
// c F(s)/E(s) (V. Belevitch, Classical Network Theory, Holden-Day 1968),
// and, between a 1 ohm source and a load r with rho0 = (r - 1)/(r + 1), the
// reflection polynomial F1(s) of
//
//     F1(s) F1(-s) = c^2 F(s) F(-s) + rho0^2 P(s) P(-s),
//
// so that |S21|^2 = (1 - rho0^2) |P/E|^2, the response of the function with
// the flat loss of the terminations, and the reflection is F1/E; with
// rho0 = 0, F1 = c F.
//
// With x = s^2 the right-hand sides are polynomials of degree n in x,
//
//     Q(x) = a P(x)^2 + c^2 (-1)^m x^m h(x)^2 g(x),
//     F(s) = s^m h(s^2) prod_j (s - zeta_j),  g(x) = F F(-s) / ((-1)^m x^m h^2),
//
// (a = 1 for E, a = rho0^2 for F1), whose roots x_i give the zeros
// s_i = -sqrt(x_i) in the left half plane: E(s) = e prod (s - s_i) with
// e^2 = (-1)^n lead(Q).
//
// Two stages, each in the precision it needs (root_finding.h):
//   - all roots in double by the Aberth-Ehrlich iteration, with Q and Q'
//     evaluated from the products of the zeros rather than from expanded
//     coefficients, so that the high-Q modes of steep designs keep about
//     double accuracy;
//   - each root of the upper half plane (and each real one) polished by
//     Newton's iteration on the same products in the extended precision
//     Real. Only then is E expanded, in Real, from its real quadratic
//     factors s^2 + 2 Re(sqrt x_i) s + |x_i| (and the linear ones
//     s + sqrt(x_i) of the real roots).
// The extraction (ladder_extraction.h) needs E to the full width: it
// relies on E E(-s) = Q to divide out each trap exactly. Predistortion
// (predistortion.h) takes E's factors themselves, the natural modes.
//
// F1 of a function whose reflection zeros all lie on the imaginary axis
// (F even or odd) would come from Q's roots badly: for small rho0 they
// pair up around the double roots -z_i^2 of h^2. There the factors are
// taken apart first,
//
//     F odd:  Q = (c F + rho0 P)(c F(-s) + rho0 P),
//     F even: Q = (c F + j rho0 P)(c F - j rho0 P),
//
// and the roots of H = c F + rho0 P (or c F + j rho0 P) found in s, each of
// them simple; the zeros of Q are those of H with their negatives (F odd)
// or their conjugates (F even), and F1 takes those of the left half plane.
// Either way F1 is first the Hurwitz factor; then its zeros are reflected
// into the half plane the extraction asks for (ladder_extraction.h): all
// of them into the right, or all but the real one nearest DC, or only that
// one.
#ifndef FILTERCALC_ENGINE_SPECTRAL_FACTORISATION_H_
#define FILTERCALC_ENGINE_SPECTRAL_FACTORISATION_H_

#include <algorithm>
#include <cmath>
#include <complex>
#include <type_traits>
#include <vector>

#include "engine/characteristic_function.h"
#include "engine/extended_precision.h"
#include "engine/polynomial.h"
#include "engine/root_finding.h"

namespace filtercalc {

// The zeros of the left half plane of a real polynomial in s: the real
// ones and the complex pairs, each pair as the quadratic s^2 + b s + d
// (b = -2 Re, d = |zero|^2).
template <class Real>
struct HalfPlaneFactors {
  std::vector<Real> realZeros;  // negative
  std::vector<Real> quadraticB;
  std::vector<Real> quadraticD;

  // lead prod (s - r) prod (s^2 + b s + d).
  Polynomial<Real> expanded(const Real& lead) const {
    Polynomial<Real> e{lead};
    for (const Real& r : realZeros) e = e * Polynomial<Real>{-r, Real(1)};
    for (std::size_t i = 0; i < quadraticB.size(); ++i)
      e = e * Polynomial<Real>{quadraticD[i], quadraticB[i], Real(1)};
    return e;
  }
};

namespace factorisation_detail {

template <class T, class Offsets>
void productAndDerivative(const Offsets& offsets, const T& x, T& value, T& derivative) {
  value = T(1);
  derivative = T(0);
  for (const auto& a : offsets) {
    const T factor = x + T(a);
    derivative = derivative * factor + value;
    value *= factor;
  }
}

// Q(x) = a P(x)^2 + w x^m h(x)^2 g(x), w = c^2 (-1)^m (-1)^(#real zeta), by
// its products, with the squares of the zeros formed once in Real; g as
// the monic prod (x - zeta^2) over the real zeta and the quadratics
// (x - zeta^2)(x - conj zeta^2) over the pairs.
template <class Real>
class SquaredMagnitude {
 public:
  SquaredMagnitude(const CharacteristicFunction& f, const Real& transmissionWeight)
      : m_(f.dcZeroOrder), order_(f.order), a_(transmissionWeight) {
    for (double p : f.transmissionZeros) transmission_.push_back(Real(p) * Real(p));
    for (double z : f.reflectionZeros) reflection_.push_back(Real(z) * Real(z));
    const Real c(f.scale);
    weight_ = m_ % 2 != 0 ? -(c * c) : c * c;
    for (const std::complex<double>& zeta : f.offAxisZeros) {
      const Real re(zeta.real());
      const Real im(zeta.imag());
      if (zeta.imag() == 0.0) {
        realOffAxis_.push_back(-(re * re));
        weight_ = -weight_;
      } else {
        quadraticB_.push_back(-2 * (re * re - im * im));
        const Real modulus2 = re * re + im * im;
        quadraticD_.push_back(modulus2 * modulus2);
      }
    }
    leading_ = Real(0);
    if (2 * int(f.transmissionZeros.size()) == f.order) leading_ += a_;
    if (reflectionDegree(f) == f.order) leading_ += weight_;
  }

  // Q(x) and Q'(x), in Real or its complex type T.
  template <class T>
  void evaluate(const T& x, T& q, T& dq) const {
    T p, dp, h, dh, g, dg;
    productAndDerivative(transmission_, x, p, dp);
    productAndDerivative(reflection_, x, h, dh);
    productAndDerivative(realOffAxis_, x, g, dg);
    for (std::size_t i = 0; i < quadraticB_.size(); ++i) {
      const T factor = x * x + T(quadraticB_[i]) * x + T(quadraticD_[i]);
      dg = dg * factor + g * (T(2) * x + T(quadraticB_[i]));
      g *= factor;
    }
    T xm(1);
    T dxm(0);
    for (int i = 0; i < m_; ++i) {
      dxm = dxm * x + xm;
      xm *= x;
    }
    const T w(weight_);
    const T a(a_);
    q = a * p * p + w * xm * h * h * g;
    dq = T(2) * a * p * dp + w * (dxm * h * h * g + T(2) * xm * h * dh * g + xm * h * h * dg);
  }

  template <class T>
  T newtonStep(const T& x) const {
    T q, dq;
    evaluate(x, q, dq);
    return q / dq;
  }

  int degree() const { return order_; }
  // The coefficient of x^n.
  const Real& leading() const { return leading_; }

 private:
  int m_;
  int order_;
  Real a_;
  std::vector<Real> transmission_;
  std::vector<Real> reflection_;
  std::vector<Real> realOffAxis_;
  std::vector<Real> quadraticB_;
  std::vector<Real> quadraticD_;
  Real weight_;
  Real leading_;
};

// The roots of q in double, all n of them, started on the circle of the
// geometric mean of their moduli, |Q(0) / lead(Q)|^(1/n).
template <class Real>
std::vector<std::complex<double>> approximateRoots(const CharacteristicFunction& f,
                                                   const Real& transmissionWeight) {
  const SquaredMagnitude<double> q(f, static_cast<double>(transmissionWeight));
  double q0 = 0.0, dq0 = 0.0;
  q.evaluate(0.0, q0, dq0);
  const double radius = std::pow(std::fabs(q0 / q.leading()), 1.0 / f.order);
  return aberthRoots(q, f.order, radius);
}

// The left-half-plane square roots of the roots of q, polished in Real.
template <class Real>
HalfPlaneFactors<Real> leftHalfPlaneSquareRoots(const SquaredMagnitude<Real>& q,
                                                const std::vector<std::complex<double>>& roots) {
  using Complex = typename ExtendedTraits<Real>::Complex;
  using std::abs;
  using std::sqrt;
  HalfPlaneFactors<Real> factors;
  int lowerRoots = 0;
  int upperRoots = 0;
  for (const std::complex<double>& x : roots) {
    if (std::fabs(x.imag()) <= kRealRoot * std::abs(x)) {
      const Real root = polishedRoot<Real>(q, Real(x.real()));
      if (!(root > 0))
        throw FactorisationError("spectral factorisation: a real root off the real axis");
      factors.realZeros.push_back(-sqrt(root));
    } else if (x.imag() > 0.0) {
      ++upperRoots;
      const Complex root = polishedRoot<Real>(q, Complex(Real(x.real()), Real(x.imag())));
      // Re sqrt(x) without the cancellation of sqrt((|x| + Re x)/2) when
      // Re x < 0, as for the high-Q modes: |Im x| / (2 sqrt((|x| - Re x)/2)).
      const Real modulus = abs(root);
      const Real re = root.real();
      const Real half =
          re >= 0 ? sqrt((modulus + re) / 2) : abs(root.imag()) / (2 * sqrt((modulus - re) / 2));
      factors.quadraticB.push_back(2 * half);
      factors.quadraticD.push_back(modulus);
    } else {
      ++lowerRoots;
    }
  }
  if (lowerRoots != upperRoots)
    throw FactorisationError("spectral factorisation: the roots are not in conjugate pairs");
  return factors;
}

// H(s) = c F(s) + kappa rho0 P(s) of a function with every reflection zero
// on the imaginary axis, by its products; kappa = 1 for odd F, j for even.
template <class Real>
class SplitReflection {
 public:
  SplitReflection(const CharacteristicFunction& f, const Real& rho0)
      : m_(f.dcZeroOrder), c_(f.scale), rho0_(rho0) {
    for (double p : f.transmissionZeros) transmission_.push_back(Real(p) * Real(p));
    for (double z : f.reflectionZeros) reflection_.push_back(Real(z) * Real(z));
  }

  bool odd() const { return m_ % 2 != 0; }

  // H / H' at s (complex; real s only for odd F, where H is real).
  template <class T>
  T newtonStep(const T& s) const {
    const T x = s * s;
    T p, dp, h, dh;
    productAndDerivative(transmission_, x, p, dp);
    productAndDerivative(reflection_, x, h, dh);
    T sm(1);
    T dsm(0);
    for (int i = 0; i < m_; ++i) {
      dsm = dsm * s + sm;
      sm *= s;
    }
    // d/ds of a function of x = s^2 is 2 s d/dx.
    const T c(c_);
    const T f = sm * h;
    const T df = dsm * h + sm * T(2) * s * dh;
    const T pp = T(2) * s * dp;
    T kappa(1);
    if (!odd()) kappa = imaginaryUnit<T>();
    const T r(rho0_);
    return (c * f + kappa * r * p) / (c * df + kappa * r * pp);
  }

 private:
  template <class T>
  static T imaginaryUnit() {
    if constexpr (std::is_same_v<T, Real> || std::is_same_v<T, double>) {
      return T(0);  // never used: H is real only for odd F
    } else {
      return T(0, 1);
    }
  }

  int m_;
  Real c_;
  Real rho0_;
  std::vector<Real> transmission_;
  std::vector<Real> reflection_;
};

template <class Real>
HalfPlaneFactors<Real> splitReflectionZeros(const CharacteristicFunction& f, const Real& rho0) {
  using Complex = typename ExtendedTraits<Real>::Complex;
  using std::abs;
  const SplitReflection<Real> hx(f, rho0);
  const SplitReflection<double> hd(f, static_cast<double>(rho0));
  // |H(0) / lead(H)| = |rho0| P(0) / c (F(0) = 0: m >= 1 here).
  double p0 = 1.0;
  for (double p : f.transmissionZeros) p0 *= p * p;
  const double radius =
      std::pow(std::fabs(static_cast<double>(rho0)) * p0 / f.scale, 1.0 / f.order);
  HalfPlaneFactors<Real> factors;
  int lowerRoots = 0;
  int upperRoots = 0;
  for (const std::complex<double>& s : aberthRoots(hd, f.order, radius)) {
    if (hx.odd() && std::fabs(s.imag()) <= kRealRoot * std::abs(s)) {
      // H real: its real roots stay real; each with its negative a root of Q.
      const Real root = polishedRoot<Real>(hx, Real(s.real()));
      factors.realZeros.push_back(-abs(root));
      continue;
    }
    if (hx.odd()) {
      // A complex pair of H, or its mirror image -conj: either way the
      // left-half-plane pair, once.
      if (s.imag() < 0.0) {
        ++lowerRoots;
        continue;
      }
      ++upperRoots;
    } else if (s.real() > 0.0) {
      // H even: its roots are +-s_k; the one on the left with its
      // conjugate, a root of the other factor.
      continue;
    }
    const Complex root = polishedRoot<Real>(hx, Complex(Real(s.real()), Real(s.imag())));
    factors.quadraticB.push_back(2 * abs(root.real()));
    factors.quadraticD.push_back(root.real() * root.real() + root.imag() * root.imag());
  }
  if (hx.odd() && lowerRoots != upperRoots)
    throw FactorisationError("spectral factorisation: the roots are not in conjugate pairs");
  return factors;
}

}  // namespace factorisation_detail

// E(s) = lead prod (s - r) prod (s^2 + b s + d) as its factors, the
// natural modes of the function, in the precision Real.
template <class Real>
struct HurwitzFactors {
  Real lead;
  HalfPlaneFactors<Real> modes;
};

template <class Real>
HurwitzFactors<Real> hurwitzFactors(const CharacteristicFunction& f) {
  using std::sqrt;
  const factorisation_detail::SquaredMagnitude<Real> q(f, Real(1));
  HurwitzFactors<Real> e;
  e.modes = factorisation_detail::leftHalfPlaneSquareRoots(
      q, factorisation_detail::approximateRoots(f, Real(1)));
  // e^2 = (-1)^n lead(Q).
  e.lead = f.order % 2 != 0 ? sqrt(-q.leading()) : sqrt(q.leading());
  if (int(e.modes.realZeros.size() + 2 * e.modes.quadraticB.size()) != f.order)
    throw FactorisationError("spectral factorisation: wrong number of natural modes");
  return e;
}

// E(s), coefficients in ascending powers of s, in the precision Real.
template <class Real>
Polynomial<Real> hurwitzPolynomial(const CharacteristicFunction& f) {
  const HurwitzFactors<Real> e = hurwitzFactors<Real>(f);
  return e.modes.expanded(e.lead);
}

// Where F1 puts its zeros: the real one nearest DC, and all the others, in
// the left or the right half plane.
struct ZeroPlacement {
  bool othersRight = false;
  bool dcZeroRight = false;
};

// F1(s) for the reflection coefficient rho0 of the terminations (see
// above), in the precision Real, its zeros placed as asked; c F for
// rho0 = 0.
template <class Real>
Polynomial<Real> mismatchedReflectionPolynomial(const CharacteristicFunction& f, const Real& rho0,
                                                ZeroPlacement placement) {
  using std::sqrt;
  const Real c(f.scale);
  if (rho0 == 0) return c * reflectionPolynomial<Real>(f);
  if (f.dcZeroOrder == 0)
    throw FactorisationError(
        "spectral factorisation: a mismatch needs a function with zero loss at DC");
  HalfPlaneFactors<Real> factors;
  Real leading;
  if (f.offAxisZeros.empty()) {
    factors = factorisation_detail::splitReflectionZeros(f, rho0);
    // lead(H) = c when deg F = n, which every function with zero loss at DC
    // of the engine has.
    leading = c;
  } else {
    const factorisation_detail::SquaredMagnitude<Real> q(f, rho0 * rho0);
    factors = factorisation_detail::leftHalfPlaneSquareRoots(
        q, factorisation_detail::approximateRoots(f, rho0 * rho0));
    leading = f.order % 2 != 0 ? sqrt(-q.leading()) : sqrt(q.leading());
  }
  if (placement.othersRight) {
    for (Real& r : factors.realZeros) r = -r;
    for (Real& b : factors.quadraticB) b = -b;
  }
  if (placement.dcZeroRight != placement.othersRight) {
    if (factors.realZeros.empty())
      throw FactorisationError("spectral factorisation: no real reflection zero near DC");
    using std::abs;
    const auto nearest =
        std::min_element(factors.realZeros.begin(), factors.realZeros.end(),
                         [](const Real& a, const Real& b) { return abs(a) < abs(b); });
    *nearest = -*nearest;
  }
  const Polynomial<Real> f1 = factors.expanded(leading);
  if (f1.degree() != f.order)
    throw FactorisationError("spectral factorisation: wrong number of reflection zeros");
  return f1;
}

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_SPECTRAL_FACTORISATION_H_
