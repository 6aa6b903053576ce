#include "engine/off_axis_zeros.h"

#include <cmath>

#include "engine/root_finding.h"

namespace filtercalc {

namespace {

using Complex = ExtendedTraits<CoefficientReal>::Complex;

// p / p' by Horner's scheme on the coefficients: in double on their
// rounding (the Aberth iteration), in Real on the exact ones (the polish).
template <class Real>
class CoefficientPolynomial {
 public:
  explicit CoefficientPolynomial(std::vector<Real> coefficients)
      : coefficients_(std::move(coefficients)) {}

  template <class T>
  T newtonStep(const T& x) const {
    T p(0);
    T dp(0);
    for (auto c = coefficients_.rbegin(); c != coefficients_.rend(); ++c) {
      dp = dp * x + p;
      p = p * x + T(*c);
    }
    return p / dp;
  }

 private:
  std::vector<Real> coefficients_;
};

}  // namespace

std::vector<std::complex<double>> offAxisZerosOfSquares(const Polynomial<CoefficientReal>& d) {
  std::vector<double> rounded;
  for (const CoefficientReal& c : d.coefficients()) rounded.push_back(static_cast<double>(c));
  const CoefficientPolynomial<double> approximate(rounded);
  const CoefficientPolynomial<CoefficientReal> exact(d.coefficients());
  const int degree = d.degree();
  const double radius = std::pow(std::fabs(rounded.front() / rounded.back()), 1.0 / degree);
  std::vector<std::complex<double>> zeros;
  int upper = 0;
  int lower = 0;
  for (const std::complex<double>& x : aberthRoots(approximate, degree, radius)) {
    if (std::fabs(x.imag()) <= kRealRoot * std::abs(x)) {
      const CoefficientReal root = polishedRoot<CoefficientReal>(exact, CoefficientReal(x.real()));
      if (!(root > 0))
        throw FactorisationError("reflection zeros: a zero on the imaginary axis");
      zeros.emplace_back(static_cast<double>(sqrt(root)), 0.0);
    } else if (x.imag() > 0.0) {
      ++upper;
      const Complex root = polishedRoot<CoefficientReal>(
          exact, Complex(CoefficientReal(x.real()), CoefficientReal(x.imag())));
      // sqrt(x) = a + jb, a, b > 0, and its conjugate, from conj x.
      const Complex r = sqrt(root);
      zeros.emplace_back(static_cast<double>(abs(r.real())), static_cast<double>(abs(r.imag())));
    } else {
      ++lower;
    }
  }
  if (upper != lower)
    throw FactorisationError("reflection zeros: the roots are not in conjugate pairs");
  return zeros;
}

}  // namespace filtercalc
