#include "circuit/circuit_response.h"

#include <cmath>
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

SParameters LadderResponse::sParameters(double hertz) const {
  const CompiledLadder& c = *compiled_;
  Complex a, b, cc, d;
  if (c.lossless) {
    const CompiledLadder::RealMatrix m = c.realMatrix(hertz);
    a = m.a, b = Complex(0.0, m.b), cc = Complex(0.0, m.c), d = m.d;
  } else {
    const CompiledLadder::ComplexMatrix m = c.complexMatrix(hertz);
    a = m.a.value, b = m.b.value, cc = m.c.value, d = m.d.value;
  }
  const double rs = c.sourceOhms, rl = c.loadOhms;
  const Complex delta = a * rl + b + cc * rs * rl + d * rs;
  const Complex s21 = 2.0 * std::sqrt(rs * rl) / delta;
  return {(a * rl + b - cc * rs * rl - d * rs) / delta, s21, s21 * (a * d - b * cc),
          (d * rs + b - cc * rs * rl - a * rl) / delta};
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
