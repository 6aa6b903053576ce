// A ladder read back from filtercalc-design's JSON (its components and
// branches) and simulated by the tests' own chain-matrix code, apart from
// the program's simulation: complex arithmetic, the branches as their legs
// list them (a leg's entry may itself be a list of legs side by side),
// lossless parts, the source and the load as the JSON gives them (and the
// board's strays where it lists them as "parasitics", after its
// components). The parts
// are numbered in the order the JSON lists them, once, so that a Monte
// Carlo can simulate its own draws of the values without going through
// text.
//
// JsonLadder computes in long double, for comparisons with the program's
// figures to 1e-6 dB and for scans of narrow features. A Monte Carlo that
// judges hundreds of builds at thousands of frequencies each against a
// statistical bound may take BasicJsonLadder<double>, about three times as
// fast.
#ifndef FILTERCALC_TESTS_SUPPORT_JSON_LADDER_H_
#define FILTERCALC_TESTS_SUPPORT_JSON_LADDER_H_

#include <complex>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tests/support/json_reader.h"

namespace testing_support {

template <typename Real>
class BasicJsonLadder {
 public:
  using Complex = std::complex<Real>;

  // `valueField`: "value" for the exact parts, "standard" for --series.
  BasicJsonLadder(const JsonValue& json, const char* valueField);

  // The parts' values as the JSON gives them, in its order.
  const std::vector<Real>& nominal() const { return nominal_; }
  // The place of a part, by its name, in nominal().
  size_t indexOf(const std::string& name) const { return index_.at(name); }

  // A resonant pair the JSON lists: its parts' places and its target.
  struct Resonator {
    size_t inductor, capacitor;
    double targetHertz;
  };
  const std::vector<Resonator>& resonators() const { return resonators_; }

  // The transducer loss, -20 log10 |S21|, in dB: of the JSON's values, or
  // of other `values` for the same parts (in nominal()'s order).
  Real lossDb(Real hertz) const { return lossDb(nominal_, hertz); }
  Real lossDb(const std::vector<Real>& values, Real hertz) const;
  // S21, referred to the two terminations.
  Complex s21(Real hertz) const { return s21(nominal_, hertz); }
  Complex s21(const std::vector<Real>& values, Real hertz) const;

 private:
  // An entry of a leg: a part, or legs side by side, each its entries in
  // series.
  struct Entry {
    size_t part;
    std::vector<std::vector<Entry>> legs;  // when part is kLegs
  };
  static constexpr size_t kLegs = static_cast<size_t>(-1);
  struct Branch {
    bool series;
    std::vector<std::vector<Entry>> legs;  // side by side
  };

  std::vector<std::vector<Entry>> legsOf(const JsonValue& legs) const;
  Complex legImpedance(const std::vector<Entry>& leg, const std::vector<Real>& values,
                       Real omega) const;
  Complex sideBySide(const std::vector<std::vector<Entry>>& legs, const std::vector<Real>& values,
                     Real omega) const;

  Real source_, load_;
  std::map<std::string, size_t> index_;
  std::vector<Real> nominal_;
  std::vector<bool> inductor_;
  std::vector<Branch> branches_;
  std::vector<Resonator> resonators_;
};

extern template class BasicJsonLadder<double>;
extern template class BasicJsonLadder<long double>;

using JsonLadder = BasicJsonLadder<long double>;

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_JSON_LADDER_H_
