#include "circuit/circuit_response.h"

#include <cmath>
#include <limits>
#include <utility>

#include "circuit/compiled_ladder.h"

namespace filtercalc {

using Complex = std::complex<double>;

LadderResponse::LadderResponse(const LadderCircuit& circuit, std::span<const double> values)
    : compiled_(std::make_unique<CompiledLadder>(circuit, values)) {}

LadderResponse::~LadderResponse() = default;
LadderResponse::LadderResponse(LadderResponse&&) noexcept = default;
LadderResponse& LadderResponse::operator=(LadderResponse&&) noexcept = default;

// -20 log10 |S21| = 10 log10 (|Δ|² / (4 Rs RL)).
double LadderResponse::lossDb(double hertz) const {
  return 10.0 * std::log10(lossRatio(hertz));
}

double LadderResponse::lossRatio(double hertz) const {
  const CompiledLadder& c = *compiled_;
  double real = 0.0, imaginary = 0.0;
  if (c.lossless) {
    const CompiledLadder::RealMatrix m = c.realMatrix(hertz);
    real = m.a * c.loadOhms + m.d * c.sourceOhms;
    imaginary = m.b + m.c * c.sourceOhms * c.loadOhms;
  } else {
    const Complex delta = c.delta(c.complexMatrix(hertz)).value;
    real = delta.real();
    imaginary = delta.imag();
  }
  return (real * real + imaginary * imaginary) / (4.0 * c.sourceOhms * c.loadOhms);
}

namespace {

// A passive ladder's S-parameters have magnitudes of at most 1, and a
// magnitude of 1 to the last bit (a lossless stop band deep enough) still
// comes out of the cosine and sine of the polar form, or of a quotient, up
// to about two ulps above: a file would claim a gain of 1e-15 dB. Such a
// number is brought back inside by as much.
Complex withinUnitCircle(Complex s) {
  constexpr double kStep = 1.0 - 4.0 * std::numeric_limits<double>::epsilon();
  for (int step = 0; step < 4 && std::abs(s) > 1.0; ++step) s *= kStep;
  return s;
}

}  // namespace

// S12 is S21: the ladder is reciprocal, AD - BC = 1. Computed from the
// matrix entries, that determinant cancels: at a loss of L dB the products
// AD and BC are about 10^(L/10) times the 1 they leave (with the
// terminations as the scale), so its last digits go from about 90 dB on and
// all of them past 160 dB, where it came out anywhere, even above 1. The
// entries themselves, Δ and the reflections' numerators keep their
// precision: |Δ|² + |N11|² = 2 (|A RL + B|² + |C Rs RL + D Rs|²), so
// neither sum cancels where the loss is high.
SParameters LadderResponse::sParameters(double hertz) const {
  const CompiledLadder& c = *compiled_;
  const double rs = c.sourceOhms, rl = c.loadOhms;
  const double twoRoot = 2.0 * std::sqrt(rs * rl);
  if (c.lossless) {
    // With [[a, jb], [jc, d]], Δ = (a RL + d Rs) + j(b + c Rs RL) and the
    // reflection numerator N11 = (a RL - d Rs) + j(b - c Rs RL); N22 is
    // -conj(N11), (d Rs - a RL) + j(b - c Rs RL), of the same size.
    // The magnitudes are taken from the power balance of a lossless
    // two-port, |Δ|² = |N11|² + 4 Rs RL (which is ad + bc = 1 again, here
    // as an identity of sums that do not cancel):
    //   |S21| = 2√(Rs RL) / hypot(|N11|, 2√(Rs RL)),  |S11| = |N11| / hypot(...),
    // so that |S11|² + |S21|² = 1 to the rounding and neither magnitude
    // exceeds 1 (hypot is no smaller than either argument); Δ and N11 taken
    // apart, |N11 / Δ| comes out above 1 as often as below where the true
    // value is 1 - 10^-20. The angles are those of the quotients,
    // arg N - arg Δ; the polar form's last ulp is held inside the unit
    // circle as above.
    const CompiledLadder::RealMatrix m = c.realMatrix(hertz);
    const Complex delta(m.a * rl + m.d * rs, m.b + m.c * rs * rl);
    const double reflectionReal = m.a * rl - m.d * rs, reflectionImaginary = m.b - m.c * rs * rl;
    const double reflection = std::hypot(reflectionReal, reflectionImaginary);
    const double whole = std::hypot(reflection, twoRoot);
    const double through = twoRoot / whole, back = reflection / whole;
    const double deltaAngle = std::arg(delta);
    const Complex s21 = withinUnitCircle(std::polar(through, -deltaAngle));
    return {withinUnitCircle(
                std::polar(back, std::atan2(reflectionImaginary, reflectionReal) - deltaAngle)),
            s21, s21,
            withinUnitCircle(
                std::polar(back, std::atan2(reflectionImaginary, -reflectionReal) - deltaAngle))};
  }
  // Parts with a finite Q absorb power, and the quotients are taken as
  // they are (held inside the unit circle where a Q so high that the parts
  // absorb less than the rounding leaves one an ulp outside).
  const CompiledLadder::ComplexMatrix m = c.complexMatrix(hertz);
  const Complex a = m.a.value, b = m.b.value, cc = m.c.value, d = m.d.value;
  const Complex delta = a * rl + b + cc * rs * rl + d * rs;
  const Complex s21 = withinUnitCircle(twoRoot / delta);
  return {withinUnitCircle((a * rl + b - cc * rs * rl - d * rs) / delta), s21, s21,
          withinUnitCircle((d * rs + b - cc * rs * rl - a * rl) / delta)};
}

// arg S21 = -arg Δ, so the group delay is d(arg Δ)/dω = Im(Δ' / Δ).
double LadderResponse::groupDelaySeconds(double hertz) const {
  const CompiledLadder& c = *compiled_;
  const CompiledLadder::Dual delta = c.delta(c.complexMatrix(hertz));
  return (delta.slope / delta.value).imag();
}

double insertionLossDb(const LadderCircuit& circuit, std::span<const double> values, double hertz) {
  return LadderResponse(circuit, values).lossDb(hertz);
}

SParameters sParameters(const LadderCircuit& circuit, std::span<const double> values,
                        double hertz) {
  return LadderResponse(circuit, values).sParameters(hertz);
}

}  // namespace filtercalc
