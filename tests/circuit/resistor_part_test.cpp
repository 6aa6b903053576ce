// A resistor as a part of the one circuit description: a matching
// resistor in series with the load or across it. The simulation against
// the closed forms of resistive dividers and of the power a resistor takes
// from the ladder's load; the loss poles and the band check of a ladder
// with one, against the same ladder without it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/circuit_response.h"
#include "circuit/ladder_circuit.h"
#include "circuit/loss_poles.h"

namespace {

using namespace filtercalc;

// A ladder of branches between a source and a load.
struct Builder {
  LadderCircuit circuit;
  Builder(double source, double load) {
    circuit.sourceOhms = source;
    circuit.loadOhms = load;
  }
  Network part(const std::string& label, PartType type, double value) {
    circuit.parts.push_back({label, type, value, static_cast<int>(circuit.branches.size())});
    return Network::ofPart(static_cast<int>(circuit.parts.size()) - 1);
  }
  void series(Network n) {
    circuit.branches.push_back({Placement::kSeries, circuit.nodeCount, std::move(n)});
    ++circuit.nodeCount;
  }
  void shunt(Network n) {
    circuit.branches.push_back({Placement::kShunt, circuit.nodeCount, std::move(n)});
  }
};

// A Butterworth pi of order 3 at 10 MHz, 50 ohm, with parts of a finite Q.
Builder lowPass(double load) {
  constexpr double kOmega = 2.0 * std::numbers::pi * 10e6;
  Builder b(50.0, load);
  b.shunt(b.part("C1", PartType::kCapacitor, 1.0 / (50.0 * kOmega)));
  b.series(b.part("L2", PartType::kInductor, 2.0 * 50.0 / kOmega));
  b.shunt(b.part("C3", PartType::kCapacitor, 1.0 / (50.0 * kOmega)));
  b.circuit.quality = {80.0, 300.0, 10e6};
  return b;
}

double lossAt(const LadderCircuit& c, double hertz) {
  return insertionLossDb(c, c.values(), hertz);
}

TEST(ResistorPart, DividesAsResistorsDo) {
  // 50 ohm, 120 ohm in series, 75 ohm: S21 = 2 sqrt(Rs RL) / (Rs + R + RL)
  // and S11 = (R + RL - Rs) / (Rs + R + RL) at every frequency.
  Builder series(50.0, 75.0);
  series.series(series.part("Rm", PartType::kResistor, 120.0));
  const double sum = 50.0 + 120.0 + 75.0;
  // Across the 75 ohm load, 120 ohm: the load seen is their parallel value.
  Builder across(50.0, 75.0);
  across.shunt(across.part("Rm", PartType::kResistor, 120.0));
  const double seen = 120.0 * 75.0 / 195.0;
  for (double hertz : {1.0, 1e6, 3e9}) {
    const SParameters s = sParameters(series.circuit, series.circuit.values(), hertz);
    EXPECT_NEAR(std::abs(s.s21), 2.0 * std::sqrt(50.0 * 75.0) / sum, 1e-15);
    EXPECT_NEAR(s.s11.real(), (120.0 + 75.0 - 50.0) / sum, 1e-15);
    EXPECT_NEAR(s.s11.imag(), 0.0, 1e-15);
    // V(out) = RL / (Rs + RL') x V with the load seen, and S21 refers it
    // to sqrt(RL / Rs).
    const double vOut = seen / (50.0 + seen);
    EXPECT_NEAR(lossAt(across.circuit, hertz),
                -20.0 * std::log10(2.0 * vOut * std::sqrt(50.0 / 75.0)), 1e-12);
  }
  EXPECT_STREQ(unitOf(PartType::kResistor), "ohm");
}

TEST(ResistorPart, TakesItsShareOfTheLaddersPowerFromTheLoad) {
  // A ladder into R + RL passes power P; with R in series with RL the load
  // receives RL / (R + RL) of it, and with R across RL the ladder seeing
  // R || RL, the load receives R / (R + RL) of it: the loss rises by
  // 10 log10 of the inverse ratio at every frequency, for lossy parts too.
  const double r = 213.0, load = 50.0;
  Builder alone = lowPass(r + load);
  Builder inSeries = lowPass(load);
  inSeries.series(inSeries.part("Rm", PartType::kResistor, r));
  Builder aloneAcross = lowPass(r * load / (r + load));
  Builder across = lowPass(load);
  across.shunt(across.part("Rm", PartType::kResistor, r));
  for (double hertz : {1e3, 3e6, 10e6, 14e6, 40e6}) {
    EXPECT_NEAR(lossAt(inSeries.circuit, hertz),
                lossAt(alone.circuit, hertz) + 10.0 * std::log10((r + load) / load), 1e-10)
        << hertz;
    EXPECT_NEAR(lossAt(across.circuit, hertz),
                lossAt(aloneAcross.circuit, hertz) + 10.0 * std::log10((r + load) / r), 1e-10)
        << hertz;
  }
  // Without a Q of its parts the ladder and its resistor still take the
  // complex path: the resistor absorbs, |S11|^2 + |S21|^2 < 1.
  Builder lossless = inSeries;
  lossless.circuit.quality = {};
  const SParameters s = sParameters(lossless.circuit, lossless.circuit.values(), 3e6);
  EXPECT_LT(std::norm(s.s11) + std::norm(s.s21), 1.0 - 1e-3);
  EXPECT_NEAR(lossAt(lossless.circuit, 1.0),
              10.0 * std::log10((r + load) / load) +
                  10.0 * std::log10(std::pow(50.0 + r + load, 2) / (4.0 * 50.0 * (r + load))),
              1e-9);
}

TEST(ResistorPart, LeavesTheLossPolesAndTheBandsToTheLadder) {
  // An elliptic-like section, C1, L2 || C2, C3: its one loss pole stays
  // where it is with a resistor after it, and the band check finds the
  // same extremes shifted by the resistor's flat loss.
  const auto section = [](double load) {
    Builder b(50.0, load);
    b.shunt(b.part("C1", PartType::kCapacitor, 300e-12));
    b.series(Network::inParallel(
        {b.part("L2", PartType::kInductor, 0.9e-6), b.part("C2", PartType::kCapacitor, 40e-12)}));
    b.shunt(b.part("C3", PartType::kCapacitor, 300e-12));
    return b;
  };
  Builder plain = section(100.0);
  Builder matched = section(50.0);
  matched.series(matched.part("Rm", PartType::kResistor, 50.0));
  const std::vector<double> poles =
      lossPoles(LadderResponse(plain.circuit, plain.circuit.values()));
  const std::vector<double> withResistor =
      lossPoles(LadderResponse(matched.circuit, matched.circuit.values()));
  ASSERT_EQ(poles.size(), 1u);
  ASSERT_EQ(withResistor.size(), 1u);
  EXPECT_DOUBLE_EQ(withResistor[0], poles[0]);
  BandEdges edges{};
  edges.kind = FilterType::kLowPass;
  edges.cutout = 5e6;
  edges.bottom = 20e6;
  const BandCheck a = checkBands(plain.circuit, plain.circuit.values(), edges, true);
  const BandCheck b = checkBands(matched.circuit, matched.circuit.values(), edges, true);
  const double share = 10.0 * std::log10(2.0);
  EXPECT_NEAR(b.pass.lossDb, a.pass.lossDb + share, 1e-6);
  EXPECT_NEAR(b.passMinimum->lossDb, a.passMinimum->lossDb + share, 1e-6);
  EXPECT_NEAR(b.stop.lossDb, a.stop.lossDb + share, 1e-6);
}

}  // namespace
