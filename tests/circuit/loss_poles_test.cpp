// The loss poles of a ladder (circuit/loss_poles.h), against closed forms
// and, for branches whose zeros have none, against a root of the branch's
// own reactance function found here by bisection.
#include "circuit/loss_poles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "circuit/circuit_response.h"
#include "circuit/ladder_circuit.h"

namespace {

using namespace filtercalc;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A ladder of the given branches between 50 ohm terminations; parts are
// added through `part`, which returns the part's network.
struct Builder {
  LadderCircuit circuit;
  Builder() {
    circuit.sourceOhms = circuit.loadOhms = 50.0;
    circuit.nodeCount = 1;
  }
  Network part(PartType type, double value) {
    circuit.parts.push_back({(type == PartType::kInductor ? "L" : "C") +
                                 std::to_string(circuit.parts.size() + 1),
                             type, value, static_cast<int>(circuit.branches.size())});
    return Network::ofPart(static_cast<int>(circuit.parts.size()) - 1);
  }
  void series(Network n) {
    circuit.branches.push_back({Placement::kSeries, circuit.nodeCount, std::move(n)});
    ++circuit.nodeCount;
  }
  void shunt(Network n) {
    circuit.branches.push_back({Placement::kShunt, circuit.nodeCount, std::move(n)});
  }
  std::vector<double> poles() const {
    return lossPoles(LadderResponse(circuit, circuit.values()));
  }
};

double resonance(double l, double c) { return 1.0 / (kTwoPi * std::sqrt(l * c)); }

// The root of an increasing f between a and b (Hz).
double rootBetween(double a, double b, const std::function<double(double)>& f) {
  for (int i = 0; i < 200; ++i) {
    const double m = std::sqrt(a * b);
    (f(m) < 0 ? a : b) = m;
  }
  return std::sqrt(a * b);
}

TEST(LossPoles, TrapsAndSeriesLegsInClosedForm) {
  Builder b;
  b.shunt(b.part(PartType::kCapacitor, 1e-9));
  // A series trap blocks where it resonates in parallel.
  b.series(Network::inParallel({b.part(PartType::kInductor, 1e-6), b.part(PartType::kCapacitor, 2e-10)}));
  // A shunt leg of L and C in series shorts where it resonates.
  b.shunt(Network::inSeries({b.part(PartType::kInductor, 3e-6), b.part(PartType::kCapacitor, 1e-10)}));
  b.series(b.part(PartType::kInductor, 1e-6));  // a plain series inductor: no finite pole
  const std::vector<double> poles = b.poles();
  ASSERT_EQ(poles.size(), 2u);
  EXPECT_NEAR(poles[0], resonance(3e-6, 1e-10), 1e-9 * poles[0]);
  EXPECT_NEAR(poles[1], resonance(1e-6, 2e-10), 1e-9 * poles[1]);
}

TEST(LossPoles, NestedNetworksAgreeWithTheirReactanceFunctions) {
  const double ls = 2e-6, cs = 5e-10, cp = 3e-10, lp = 4e-6;
  Builder b;
  // A series branch (Ls + Cs) || Cp || Lp opens where its susceptance
  // B(ω) = -1/(ωLs - 1/(ωCs)) + ωCp - 1/(ωLp) vanishes: once between 0 and
  // the series leg's resonance and once above it (Foster).
  b.series(Network::inParallel({Network::inSeries({b.part(PartType::kInductor, ls),
                                                   b.part(PartType::kCapacitor, cs)}),
                                b.part(PartType::kCapacitor, cp), b.part(PartType::kInductor, lp)}));
  const auto susceptance = [&](double hertz) {
    const double w = kTwoPi * hertz;
    return -1.0 / (w * ls - 1.0 / (w * cs)) + w * cp - 1.0 / (w * lp);
  };
  const double legResonance = resonance(ls, cs);
  const std::vector<double> poles = b.poles();
  ASSERT_EQ(poles.size(), 2u);
  EXPECT_NEAR(poles[0], rootBetween(1e3, legResonance * (1 - 1e-12), susceptance), 1e-8 * poles[0]);
  EXPECT_NEAR(poles[1], rootBetween(legResonance * (1 + 1e-12), 1e12, susceptance),
              1e-8 * poles[1]);
  // Each pole is a transmission zero of the ladder: the loss soars beside it.
  const LadderResponse ladder(b.circuit, b.circuit.values());
  for (double pole : poles) EXPECT_GT(ladder.lossDb(pole * (1 + 1e-9)), 150.0) << pole;
}

TEST(LossPoles, ADualBandBranchOpensAtItsTank) {
  // Ls + Cs + (Lp || Cp) in series opens only where the tank does.
  Builder b;
  b.series(Network::inSeries({b.part(PartType::kInductor, 1e-6), b.part(PartType::kCapacitor, 1e-9),
                              Network::inParallel({b.part(PartType::kInductor, 2e-7),
                                                   b.part(PartType::kCapacitor, 3e-9)})}));
  const std::vector<double> poles = b.poles();
  ASSERT_EQ(poles.size(), 1u);
  EXPECT_NEAR(poles[0], resonance(2e-7, 3e-9), 1e-9 * poles[0]);
}

}  // namespace
