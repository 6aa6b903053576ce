#include "design/making/resonator_alignment.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

namespace filtercalc {
namespace {

using Complex = std::complex<double>;

constexpr int kBisectionSteps = 200;

double valueOf(std::span<const double> values, int part) {
  return values[static_cast<size_t>(part)];
}

// The end coupling's admittance at a top-C end resonator's node (the
// series capacitor, or the divider below its upper part), or its impedance
// in the loop of a mesh end resonator, with the termination r.
Complex topCEndAdmittance(EndMatching matching, double omega, double coupling, double upper,
                          double r) {
  const Complex j(0.0, 1.0);
  if (matching == EndMatching::kSeriesCapacitor) return 1.0 / (r + 1.0 / (j * omega * coupling));
  const Complex tap = 1.0 / r + j * omega * coupling;  // C1b || R
  return 1.0 / (1.0 / (j * omega * upper) + 1.0 / tap);
}

// What vanishes at the resonance (top-C: the node's susceptance; mesh: the
// loop's reactance), with the trimmed capacitor at `trimmed` farads.
double detuning(const LadderCircuit& circuit, const CoupledStructure& s,
                std::span<const double> values, int i, double omega, double trimmed) {
  const size_t n = s.inductors.size();
  const double l = valueOf(values, s.inductors[static_cast<size_t>(i)]);
  const bool first = i == 0, last = static_cast<size_t>(i) + 1 == n;
  double couplingSum = 0.0;  // the couplings to the neighbours: C (top-C) or 1/C (mesh)
  for (int c : {i - 1, i}) {
    if (c < 0 || static_cast<size_t>(c) + 1 >= n) continue;
    const double value = valueOf(values, s.couplings[static_cast<size_t>(c)]);
    couplingSum += s.topology == CoupledTopology::kTopC ? value : 1.0 / value;
  }
  if (s.topology == CoupledTopology::kTopC) {
    double b = -1.0 / (omega * l) + omega * couplingSum;
    const auto end = [&](EndMatching m, int part, double r) {
      return topCEndAdmittance(m, omega, valueOf(values, part), trimmed, r).imag();
    };
    const bool dividedFirst = first && s.input == EndMatching::kTappedCapacitor;
    const bool dividedLast = last && s.output == EndMatching::kTappedCapacitor;
    if (!dividedFirst && !dividedLast) b += omega * trimmed;
    if (first) b += end(s.input, s.inputCoupling, circuit.sourceOhms);
    if (last) b += end(s.output, s.outputCoupling, circuit.loadOhms);
    return b;
  }
  double x = omega * l - 1.0 / (omega * trimmed) - couplingSum / omega;
  const auto end = [&](int part, double r) {
    return (1.0 / (1.0 / r + Complex(0.0, omega * valueOf(values, part)))).imag();
  };
  if (first) x += end(s.inputCoupling, circuit.sourceOhms);
  if (last) x += end(s.outputCoupling, circuit.loadOhms);
  return x;
}

// The root of an increasing function between a and b (f(a) < 0 < f(b)),
// geometrically.
template <class F>
double bisect(F f, double a, double b) {
  for (int i = 0; i < kBisectionSteps && b / a - 1.0 > 1e-15; ++i) {
    const double m = std::sqrt(a * b);
    (f(m) < 0.0 ? a : b) = m;
  }
  return std::sqrt(a * b);
}

}  // namespace

double alignmentHertz(const LadderCircuit& circuit, const CoupledStructure& s,
                      std::span<const double> values, int i, double nearHertz) {
  const double trimmed = valueOf(values, s.resonators[static_cast<size_t>(i)]);
  const auto f = [&](double hertz) {
    return detuning(circuit, s, values, i, 2.0 * std::numbers::pi * hertz, trimmed);
  };
  // The node's susceptance and the loop's reactance rise through the
  // resonance; a resonator aligned at all lies well within an octave.
  double a = nearHertz / 2.0, b = nearHertz * 2.0;
  if (!(f(a) < 0.0 && f(b) > 0.0)) return std::nan("");
  return bisect(f, a, b);
}

std::vector<double> alignedValues(const LadderCircuit& circuit, const CoupledStructure& s,
                                  std::span<const double> values) {
  std::vector<double> aligned(values.begin(), values.end());
  for (size_t i = 0; i < s.inductors.size(); ++i) {
    const ResonantPair& pair = circuit.resonators[i];
    const double omega = 2.0 * std::numbers::pi * pair.targetHertz;
    const int part = s.resonators[i];
    // More capacitance raises a top-C node's susceptance and a mesh loop's
    // reactance: the trimmed value is the root in the capacitance.
    const auto f = [&](double farads) {
      return detuning(circuit, s, values, static_cast<int>(i), omega, farads);
    };
    const double now = valueOf(values, part);
    double a = now / 16.0, b = now * 16.0;
    if (f(a) < 0.0 && f(b) > 0.0) aligned[static_cast<size_t>(part)] = bisect(f, a, b);
  }
  return aligned;
}

}  // namespace filtercalc
