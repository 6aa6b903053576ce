// The band check of the shared simulation (circuit/circuit_response.h)
// against a brute-force scan of 100000 frequencies per band, refined the same
// way: the exact designs, the designs as printed (whose detuned resonators
// put kilohertz-wide transmission spikes into a band-reject stop band), and
// designs whose values are varied at random, as a tolerance analysis will
// vary them. Also the S-parameters of a lossless, reciprocal ladder.
#include "circuit/band_check.h"
#include "circuit/circuit_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/values/filter_design.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/run_program.h"

namespace {

using filtercalc::BandEdges;
using filtercalc::FilterDesign;
using filtercalc::FilterType;
using filtercalc::insertionLossDb;
using filtercalc::LadderCircuit;

constexpr int kScanPoints = 100000;

// The extreme over [low, high] on a geometric grid, the best point refined
// between its neighbours by ternary search.
double scanned(const LadderCircuit& circuit, const std::vector<double>& values, double low,
               double high, bool largest) {
  const filtercalc::LadderResponse ladder(circuit, values);
  const auto loss = [&](double f) { return ladder.lossDb(f); };
  const auto better = [largest](double a, double b) { return largest ? a > b : a < b; };
  const double ratio = std::pow(high / low, 1.0 / kScanPoints);
  int bestIndex = 0;
  double best = loss(low);
  for (int i = 1; i <= kScanPoints; ++i) {
    const double value = loss(low * std::pow(ratio, i));
    if (better(value, best)) best = value, bestIndex = i;
  }
  double a = low * std::pow(ratio, std::max(bestIndex - 1, 0));
  double b = low * std::pow(ratio, std::min(bestIndex + 1, kScanPoints));
  for (int step = 0; step < 60; ++step) {
    const double p = a + (b - a) / 3, q = b - (b - a) / 3;
    if (better(loss(p), loss(q))) {
      b = q;
    } else {
      a = p;
    }
  }
  const double refined = loss((a + b) / 2);
  return better(refined, best) ? refined : best;
}

// The largest pass-band loss and the smallest stop-band loss, scanned.
std::pair<double, double> scannedBands(const LadderCircuit& circuit,
                                       const std::vector<double>& values, const BandEdges& e) {
  constexpr double kFar = 1e3;
  const auto pass = [&](double low, double high) {
    return scanned(circuit, values, low, high, true);
  };
  const auto stop = [&](double low, double high) {
    return scanned(circuit, values, low, high, false);
  };
  switch (e.kind) {
    case FilterType::kLowPass:
      return {pass(e.cutout / kFar, e.cutout), stop(e.bottom, e.bottom * kFar)};
    case FilterType::kHighPass:
      return {pass(e.cutout, e.cutout * kFar), stop(e.bottom / kFar, e.bottom)};
    case FilterType::kBandPass:
      return {pass(e.cutoutMinusU, e.cutoutPlusU),
              std::min(stop(e.bottomMinusL / kFar, e.bottomMinusL),
                       stop(e.bottomPlusL, e.bottomPlusL * kFar))};
    case FilterType::kBandReject:
      return {std::max(pass(e.cutoutMinusU / kFar, e.cutoutMinusU),
                       pass(e.cutoutPlusU, e.cutoutPlusU * kFar)),
              stop(e.bottomMinusL, e.bottomPlusL)};
  }
  return {};
}

class CircuitResponse : public testing_support::ShippedTableTest {
 protected:
  // Checks the values against the scan; a pass band with a loss pole in it
  // has an infinite largest loss, which the scan can only approach.
  void expectCheckAsScanned(const FilterDesign& design, const std::vector<double>& values) {
    const LadderCircuit& circuit = design.circuit;
    const BandEdges& edges = design.requirement.edges;
    const auto check = filtercalc::checkBands(circuit, values, edges);
    const auto [pass, stop] = scannedBands(circuit, values, edges);
    if (std::isinf(check.pass.lossDb)) {
      EXPECT_GT(pass, 60.0);
    } else {
      EXPECT_NEAR(check.pass.lossDb, pass, 1e-3);
    }
    EXPECT_NEAR(check.stop.lossDb, stop, 1e-3);
  }

  std::optional<FilterDesign> designRequirements(const char* name) {
    return testing_support::designInProcess(testing_support::requirementsNamed(name),
                                            (dir_ / "flda.c").string());
  }
};

TEST_F(CircuitResponse, CheckFindsTheExtremesOfExactAndPrintedDesigns) {
  for (const char* name : {"LPF typical", "HPF near the lower k limit", "BPF typical",
                           "BPF near the lower k limit", "BRF typical", "BRF wide"}) {
    SCOPED_TRACE(name);
    const auto design = designRequirements(name);
    ASSERT_TRUE(design);
    expectCheckAsScanned(*design, design->circuit.values());
    expectCheckAsScanned(*design, design->sheet->values);
  }
}

TEST_F(CircuitResponse, CheckFindsTheExtremesOfVariedValues) {
  std::mt19937 random(20261222);
  for (const char* name : {"BRF typical", "BPF typical", "HPF typical"}) {
    SCOPED_TRACE(name);
    const auto design = designRequirements(name);
    ASSERT_TRUE(design);
    for (double tolerance : {0.02, 0.05, 0.1}) {
      SCOPED_TRACE(tolerance);
      std::uniform_real_distribution<double> deviation(-tolerance, tolerance);
      std::vector<double> values = design->circuit.values();
      for (double& value : values) value *= 1.0 + deviation(random);
      expectCheckAsScanned(*design, values);
    }
  }
}

TEST_F(CircuitResponse, LosslessReciprocalTwoPort) {
  const auto design = designRequirements("HPF near the lower k limit");  // order 4: the ends differ
  ASSERT_TRUE(design);
  const LadderCircuit& circuit = design->circuit;
  const std::vector<double> values = circuit.values();
  for (double hertz : {0.5e6, 1e6, 1.5e6, 2.05e6, 5e6}) {
    SCOPED_TRACE(hertz);
    const auto s = filtercalc::sParameters(circuit, values, hertz);
    EXPECT_NEAR(std::norm(s.s11) + std::norm(s.s21), 1.0, 1e-9);
    EXPECT_EQ(s.s12, s.s21);
    EXPECT_NEAR(std::abs(s.s22), std::abs(s.s11), 1e-9);
    EXPECT_NEAR(-20.0 * std::log10(std::abs(s.s21)), insertionLossDb(circuit, values, hertz), 1e-9);
  }
}

}  // namespace
