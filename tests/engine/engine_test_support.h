// What the engine's tests share: their own simulation of a prototype ladder
// (written apart from the engine, which never simulates), the deviation of
// a design's simulated ladder from a theory, a spec in words for a trace,
// and a run of scipy through /usr/bin/python3.
#ifndef FILTERCALC_TESTS_ENGINE_ENGINE_TEST_SUPPORT_H_
#define FILTERCALC_TESTS_ENGINE_ENGINE_TEST_SUPPORT_H_

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <sstream>
#include <string>

#include "engine/approximation.h"
#include "engine/prototype_design.h"
#include "engine/prototype_ladder.h"
#include "tests/support/run_program.h"

namespace filtercalc::engine_test {

// The chain matrix of the ladder at s = jw, between a 1 ohm source and its
// load RL; the transducer loss 10 log10(|A + B/RL + C + D/RL|^2 RL / 4)
// (the power the source could give against the power into RL).
inline double simulatedLossDb(const PrototypeLadder& ladder, double omega) {
  using Complex = std::complex<double>;
  using Kind = PrototypeElement::Kind;
  const Complex s(0.0, omega);
  Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
  for (const PrototypeElement& e : ladder.elements) {
    if (e.kind == Kind::kShuntCapacitor) {
      const Complex y = s * e.capacitance;
      a += b * y;
      c += d * y;
    } else {
      const Complex z = e.kind == Kind::kSeriesInductor
                            ? s * e.inductance
                            : s * e.inductance / (1.0 + s * s * e.inductance * e.capacitance);
      b += a * z;
      d += c * z;
    }
  }
  const double rl = ladder.loadOhms;
  const Complex sum = a + b / rl + c + d / rl;
  return 10.0 * std::log10(std::norm(sum) * rl / 4.0);
}

// The largest difference between the simulated ladder and `theory` over
// four decades about the pass edge, from a hundredth of it to a hundred
// times it, where theory stays below 250 dB; losses above 10 dB are
// compared relatively (per 10 dB).
template <class Theory>
double worstDeviationDb(const PrototypeDesign& d, Theory theory) {
  constexpr int kPoints = 600;
  double worst = 0.0;
  for (int i = 0; i <= kPoints; ++i) {
    const double w = d.function.passEdge * std::pow(10.0, -2.0 + 4.0 * i / kPoints);
    const double expected = theory(w);
    if (!(expected < 250.0)) continue;
    const double difference = std::fabs(simulatedLossDb(d.ladder, w) - expected);
    worst = std::max(worst, difference / std::max(1.0, expected / 10.0));
  }
  return worst;
}

// The spec in words, for SCOPED_TRACE.
inline std::string describe(const PrototypeSpec& s) {
  std::ostringstream text;
  text << approximationName(s.approximation) << " order " << s.order << ", " << s.rippleDb
       << " dB, k " << s.k << ", load " << s.loadOhms;
  return text.str();
}

// The standard output of `script` run by /usr/bin/python3 with `input`;
// nullopt when scipy is not importable there (the caller skips: the Debian
// package python3-scipy, which tools/run-tests installs). A script that
// fails is a test failure.
inline std::optional<std::string> runScipy(const std::string& script, const std::string& input) {
  testing_support::Command probe;
  probe.argv = {"/usr/bin/python3", "-c", "import scipy.signal"};
  if (testing_support::runCommand(probe).exitStatus != 0) return std::nullopt;
  testing_support::Command command;
  command.argv = {"/usr/bin/python3", "-c", script};
  command.input = input;
  command.timeoutSeconds = 120;
  const testing_support::RunResult run = testing_support::runCommand(command);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.out;
}

// eps of a loss, 10 log10((1 + r)^2 / (4 r)) of a load and the even
// Chebyshev's own load ratio (sqrt(1 + eps^2) + eps)^2, from their
// definitions.
inline double epsilonOf(double lossDb) { return std::sqrt(std::pow(10.0, lossDb / 10.0) - 1.0); }
inline double mismatchDb(double r) { return 10.0 * std::log10((1.0 + r) * (1.0 + r) / (4.0 * r)); }
inline double ownRatio(double rippleDb) {
  const double e = epsilonOf(rippleDb);
  return std::pow(std::sqrt(1.0 + e * e) + e, 2.0);
}

inline constexpr char kNoScipy[] =
    "scipy is not importable by /usr/bin/python3 (Debian package python3-scipy; tools/run-tests "
    "installs it)";

}  // namespace filtercalc::engine_test

#endif  // FILTERCALC_TESTS_ENGINE_ENGINE_TEST_SUPPORT_H_
