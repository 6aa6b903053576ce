// Real polynomials of one variable, coefficients in ascending powers, over
// any real number type (double, or the extended precision of
// engine/extended_precision.h).
//
// The ladder design works on polynomials in x = s^2: every LC immittance is
// s times a ratio of two of them, and the loss poles at s = +-jw are the
// roots x = -w^2. Removing an element then means dividing by (x + w^2),
// which this type does by synthetic division; the remainder, which only
// rounding leaves there, is dropped.
#ifndef FILTERCALC_ENGINE_POLYNOMIAL_H_
#define FILTERCALC_ENGINE_POLYNOMIAL_H_

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace filtercalc {

template <class Real>
class Polynomial {
 public:
  Polynomial() = default;
  Polynomial(std::initializer_list<Real> ascending) : coefficients_(ascending) {}
  explicit Polynomial(std::vector<Real> ascending) : coefficients_(std::move(ascending)) {}

  // Degree of the highest stored coefficient; -1 for the zero polynomial.
  int degree() const { return static_cast<int>(coefficients_.size()) - 1; }
  Real coefficient(int power) const {
    return power >= 0 && power <= degree() ? coefficients_[static_cast<std::size_t>(power)]
                                           : Real(0);
  }
  Real leading() const { return coefficients_.empty() ? Real(0) : coefficients_.back(); }
  const std::vector<Real>& coefficients() const { return coefficients_; }

  // Horner's scheme.
  template <class Argument>
  Argument operator()(const Argument& x) const {
    Argument value(0);
    for (auto c = coefficients_.rbegin(); c != coefficients_.rend(); ++c) value = value * x + *c;
    return value;
  }

  // Drops the highest coefficient: used where a leading term cancels by
  // construction and only its rounding residue is left.
  Polynomial withoutLeading() const {
    std::vector<Real> c = coefficients_;
    if (!c.empty()) c.pop_back();
    return Polynomial(std::move(c));
  }

  // The quotient of the division by (x + a); the remainder, the value at
  // x = -a, is left out.
  Polynomial dividedByLinear(const Real& a) const {
    // Synthetic division from the top: q_{i-1} = p_i - a q_i; what would be
    // carried past the constant term is the remainder.
    if (coefficients_.empty()) return {};
    std::vector<Real> q(coefficients_.size() - 1);
    Real carry(0);
    for (std::size_t i = coefficients_.size() - 1; i >= 1; --i) {
      carry = coefficients_[i] - a * carry;
      q[i - 1] = carry;
    }
    return Polynomial(std::move(q));
  }

  // Multiplication by x.
  Polynomial shifted() const {
    std::vector<Real> c(coefficients_.size() + 1, Real(0));
    std::copy(coefficients_.begin(), coefficients_.end(), c.begin() + 1);
    return Polynomial(std::move(c));
  }

  // The even part of p(s) as a polynomial in x = s^2, sum_j p_{2j} x^j, and
  // the odd part divided by s, sum_j p_{2j+1} x^j.
  Polynomial evenPart() const { return everyOther(0); }
  Polynomial oddPartOverS() const { return everyOther(1); }

  friend Polynomial operator+(const Polynomial& p, const Polynomial& q) {
    std::vector<Real> c(std::max(p.coefficients_.size(), q.coefficients_.size()), Real(0));
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = p.coefficient(int(i)) + q.coefficient(int(i));
    return Polynomial(std::move(c));
  }
  friend Polynomial operator-(const Polynomial& p, const Polynomial& q) {
    std::vector<Real> c(std::max(p.coefficients_.size(), q.coefficients_.size()), Real(0));
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = p.coefficient(int(i)) - q.coefficient(int(i));
    return Polynomial(std::move(c));
  }
  friend Polynomial operator*(const Real& factor, const Polynomial& p) {
    std::vector<Real> c = p.coefficients_;
    for (Real& v : c) v *= factor;
    return Polynomial(std::move(c));
  }
  friend Polynomial operator*(const Polynomial& p, const Polynomial& q) {
    if (p.coefficients_.empty() || q.coefficients_.empty()) return {};
    std::vector<Real> c(p.coefficients_.size() + q.coefficients_.size() - 1, Real(0));
    for (std::size_t i = 0; i < p.coefficients_.size(); ++i)
      for (std::size_t j = 0; j < q.coefficients_.size(); ++j)
        c[i + j] += p.coefficients_[i] * q.coefficients_[j];
    return Polynomial(std::move(c));
  }

 private:
  Polynomial everyOther(std::size_t first) const {
    std::vector<Real> c;
    for (std::size_t i = first; i < coefficients_.size(); i += 2) c.push_back(coefficients_[i]);
    return Polynomial(std::move(c));
  }

  std::vector<Real> coefficients_;
};

// prod (x + a_i) for the given a_i.
template <class Real>
Polynomial<Real> productOfLinear(const std::vector<Real>& offsets) {
  std::vector<Real> c{Real(1)};
  for (const Real& a : offsets) {
    c.push_back(Real(0));
    for (std::size_t i = c.size() - 1; i >= 1; --i) c[i] = c[i - 1] + a * c[i];
    c[0] *= a;
  }
  return Polynomial<Real>(std::move(c));
}

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_POLYNOMIAL_H_
