// The band-pass variable x = (f² - f0²) / (f B) of a centre f0 and a
// bandwidth B, which runs from -∞ to ∞ as f runs over (0, ∞): the band-pass
// transformation maps the low-pass prototype's frequency x onto the two
// frequencies f where this variable is -x and x (for a band-reject filter,
// -1/x and 1/x). Its inverse is written to avoid cancellation on either side
// of f0.
#ifndef FILTERCALC_CIRCUIT_BAND_PASS_VARIABLE_H_
#define FILTERCALC_CIRCUIT_BAND_PASS_VARIABLE_H_

#include <cmath>

namespace filtercalc {

struct BandPassVariable {
  double f0Squared;  // Hz²
  double width;      // Hz

  double of(double hertz) const { return (hertz * hertz - f0Squared) / (hertz * width); }
  // The frequency at which the variable is x.
  double hertzAt(double x) const {
    const double root = std::sqrt(x * x * width * width + 4.0 * f0Squared);
    return x >= 0.0 ? (x * width + root) / 2.0 : 2.0 * f0Squared / (root - x * width);
  }
};

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_BAND_PASS_VARIABLE_H_
