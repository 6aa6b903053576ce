// Real parts from a list and a board's strays, against this test's own
// simulation of the model the README states: a VHF low-pass filter (50 ohm,
// 0.1 dB, pass 150 MHz, stop 250 MHz, 40 dB) built of listed inductors with
// a self-resonance at 1 GHz and a finite Q, listed capacitors with a Q of
// their own, and 2 pF from every node to ground. The test reads from the
// program's JSON only the design's parts, their places and the listed
// values chosen for them; the parasitic elements, the losses and the
// strays are its own, from the list it wrote. The program's check must
// give this simulation's extremes, move measurably against the same build
// without self-resonance and strays, and ngspice must agree with the
// netlist.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/json_ladder.h"
#include "tests/support/json_reader.h"
#include "tests/support/ngspice.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::joined;
using testing_support::JsonValue;
using testing_support::RunResult;
using Complex = std::complex<double>;

constexpr double kTwoPi = 2 * std::numbers::pi;

const std::vector<std::string> kVhfLowPass = {"lpf",      "--synthesise", "--impedance",   "50",
                                              "--ripple", "0.1",          "--attenuation", "40",
                                              "--pass",   "150",          "--stop",        "250"};

// The list: E24 inductors (Q 120 at 150 MHz) and capacitors (Q 800 at
// 150 MHz), 2 % each; the inductors with or without a self-resonance.
constexpr double kInductorQ = 120, kCapacitorQ = 800, kQAtHertz = 150e6;
constexpr double kSelfResonanceHertz = 1e9;
constexpr double kStrayFarads = 2e-12;

std::string listText(bool selfResonance) {
  return std::string("type,value,tolerance,q,q_at_mhz,srf_mhz,min,max\n") + "L,E24,2,120,150," +
         (selfResonance ? "1000" : "") + ",10n,1u\nC,E24,2,800,150,,1p,1n\n";
}

// This test's model of the ladder built of the listed parts.
class BuiltLadder {
 public:
  BuiltLadder(const JsonValue& json, bool selfResonance, double strayFarads)
      : selfResonance_(selfResonance), stray_(strayFarads), nodes_(int(json["nodes"].number())) {
    for (const JsonValue& part : json["components"].elements) {
      const JsonValue& listed = part["listed"];
      EXPECT_EQ(listed["combination"].text, "alone");
      parts_.push_back({part["type"].text == "inductor", part["placement"].text == "series",
                        int(part["from"].number()), int(part["to"].number()),
                        listed["parts"].elements.at(0)["value"].number()});
    }
  }

  double lossDb(double hertz) const {
    const double w = kTwoPi * hertz;
    // [[A, B], [C, D]], branch by branch from node 1: each node's shunt
    // admittance, then the series branch to the next node.
    Complex a = 1, b = 0, c = 0, d = 1;
    for (int node = 1; node <= nodes_; ++node) {
      Complex shunt(0, w * stray_), series = 0;
      for (const Part& p : parts_) {
        if (!p.series && p.from == node) shunt += admittance(p, w);
        if (p.series && p.from == node) series += admittance(p, w);
      }
      a += b * shunt, c += d * shunt;
      if (node < nodes_) {
        const Complex z = 1.0 / series;
        b += a * z, d += c * z;
      }
    }
    const double r = 50;
    const Complex delta = a * r + b + c * r * r + d * r;
    return 20 * std::log10(std::abs(delta) / (2 * r));
  }

 private:
  struct Part {
    bool inductor, series;
    int from, to;
    double value;
  };

  // An inductor: its fixed series resistance 2 pi f_q L / Q, and across it
  // 1 / ((2 pi SRF)^2 L); a capacitor: its fixed parallel conductance
  // 2 pi f_q C / Q.
  Complex admittance(const Part& p, double w) const {
    const double wq = kTwoPi * kQAtHertz;
    if (!p.inductor) return Complex(wq * p.value / kCapacitorQ, w * p.value);
    Complex y = 1.0 / Complex(wq * p.value / kInductorQ, w * p.value);
    if (selfResonance_) {
      const double ws = kTwoPi * kSelfResonanceHertz;
      y += Complex(0, w / (ws * ws * p.value));
    }
    return y;
  }

  bool selfResonance_;
  double stray_;
  int nodes_;
  std::vector<Part> parts_;
};

// The extreme of the loss over [low, high]: a geometric grid, each local
// extreme refined by golden-section search between its neighbours.
double extreme(const BuiltLadder& ladder, double low, double high, bool largest) {
  constexpr int kPoints = 4000;
  const auto better = [largest](double x, double y) { return largest ? x > y : x < y; };
  const double ratio = std::pow(high / low, 1.0 / kPoints);
  std::vector<double> f(kPoints + 1), loss(kPoints + 1);
  for (int i = 0; i <= kPoints; ++i) f[i] = low * std::pow(ratio, i), loss[i] = ladder.lossDb(f[i]);
  double best = loss[0];
  for (int i = 0; i <= kPoints; ++i) {
    if (!better(loss[i], best) && i != 0) continue;
    best = better(loss[i], best) ? loss[i] : best;
    double a = f[std::max(i - 1, 0)], b = f[std::min(i + 1, kPoints)];
    for (int step = 0; step < 80; ++step) {
      const double p = b - 0.618034 * (b - a), q = a + 0.618034 * (b - a);
      if (better(ladder.lossDb(p), ladder.lossDb(q))) {
        b = q;
      } else {
        a = p;
      }
    }
    const double refined = ladder.lossDb((a + b) / 2);
    if (better(refined, best)) best = refined;
  }
  return best;
}

class DesignListedParts : public testing::Test {
 protected:
  JsonValue design(bool selfResonance, bool stray) {
    testing_support::writeFile(dir_.path() / "parts.csv", listText(selfResonance));
    std::vector<std::string> arguments = joined(kVhfLowPass, {"--parts", "parts.csv"});
    if (stray) arguments = joined(arguments, {"--stray-capacitance", "2"});
    const RunResult result =
        testing_support::runDesign(joined(arguments, {"--format", "json"}), dir_.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return testing_support::parseJson(result.out);
  }
  testing_support::TemporaryDirectory dir_;
};

struct Figures {
  double passLargest, passFlatness, stopSmallest;
};

Figures figuresOf(const BuiltLadder& ladder) {
  const double largest = extreme(ladder, 1.5e6, 150e6, true);
  const double smallest = extreme(ladder, 1.5e6, 150e6, false);
  return {largest, largest - smallest, extreme(ladder, 250e6, 250e9, false)};
}

TEST_F(DesignListedParts, SelfResonanceAndStraysMoveTheCheckAsTheModelSays) {
  const JsonValue real = design(true, true);
  const JsonValue plain = design(false, false);
  const Figures ours = figuresOf(BuiltLadder(real, true, kStrayFarads));
  const Figures ourPlain = figuresOf(BuiltLadder(plain, false, 0));
  for (const auto& [json, figures] : {std::pair{&real, ours}, std::pair{&plain, ourPlain}}) {
    const JsonValue& listed = (*json)["check"]["listed"];
    EXPECT_NEAR(listed["passLossDb"].number(), figures.passLargest, 2e-3);
    EXPECT_NEAR(listed["passFlatnessDb"].number(), figures.passFlatness, 2e-3);
    EXPECT_NEAR(listed["stopLossDb"].number(), figures.stopSmallest, 2e-3);
  }
  // Measurably: the pass band's largest loss and the stop band's least
  // loss move, each by far more than the check's margin of 0.001 dB.
  EXPECT_GT(std::fabs(ours.passLargest - ourPlain.passLargest), 0.02)
      << ours.passLargest << " against " << ourPlain.passLargest;
  EXPECT_GT(std::fabs(ours.stopSmallest - ourPlain.stopSmallest), 1.0)
      << ours.stopSmallest << " against " << ourPlain.stopSmallest;
  // The strays came out of the shunt capacitors, 2 pF each.
  for (const JsonValue& part : real["components"].elements) {
    if (part["placement"].text != "shunt") continue;
    for (const JsonValue& other : plain["components"].elements) {
      if (other["name"].text == part["name"].text) {
        EXPECT_NEAR(part["value"].number(), other["value"].number() - kStrayFarads, 1e-24);
      }
    }
  }
  // And the netlist names each parasitic element.
  EXPECT_EQ(real["listedCircuit"]["components"].elements.size(), 7u + 2 + 3);
}

TEST_F(DesignListedParts, NgspiceAgreesWithTheModel) {
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  const JsonValue real = design(true, true);
  const BuiltLadder ours(real, true, kStrayFarads);
  const RunResult netlist = testing_support::runDesign(
      joined(kVhfLowPass, {"--parts", "parts.csv", "--stray-capacitance", "2", "--format", "spice",
                           "--from", "10", "--to", "3000", "--points", "300"}),
      dir_.path());
  ASSERT_EQ(netlist.exitStatus, 0) << netlist.err;
  for (const char* element :
       {"CCpar_L2 ", "CCpar_L4 ", "CCstray1 ", "CCstray2 ", "CCstray3 ", "RL2 "}) {
    EXPECT_NE(netlist.out.find(std::string("\n") + element), std::string::npos) << element;
  }
  const std::vector<testing_support::SpiceRow> rows = testing_support::runNgspice(netlist.out);
  ASSERT_EQ(rows.size(), 300u);
  for (const testing_support::SpiceRow& row : rows) {
    EXPECT_NEAR(row.lossDb, ours.lossDb(row.hertz), 1e-4 + 1e-6 * row.lossDb) << row.hertz;
  }
}

// Every output names the list and carries its SHA-256, as sha256sum
// (coreutils) computes it from the file.
TEST_F(DesignListedParts, EveryOutputNamesTheListAndItsDigest) {
  testing_support::writeFile(dir_.path() / "parts.csv", listText(true));
  testing_support::Command sum;
  sum.argv = {"sha256sum", "parts.csv"};
  sum.directory = dir_.path();
  const RunResult summed = testing_support::runCommand(sum);
  ASSERT_EQ(summed.exitStatus, 0) << summed.err;
  const std::string digest = summed.out.substr(0, 64);
  for (const char* format : {"text", "csv", "json", "spice", "touchstone"}) {
    SCOPED_TRACE(format);
    const RunResult result = testing_support::runDesign(
        joined(kVhfLowPass, {"--parts", "parts.csv", "--format", format, "--plot", "plot.svg"}),
        dir_.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("parts.csv"), std::string::npos);
    EXPECT_NE(result.out.find(digest), std::string::npos);
    const std::string plot = testing_support::readFile(dir_.path() / "plot.svg");
    EXPECT_NE(plot.find("Listed parts (parts.csv, SHA-256 " + digest.substr(0, 16)),
              std::string::npos);
  }
}

// Strays alone, without a list: a synthesised design takes them out of the
// shunt capacitors, so that the circuit with its strays (as the JSON lists
// it, simulated by the tests' own ladder) is the design's response again,
// while a design whose nodes have no shunt capacitor (an HPF's) keeps them
// and says so.
TEST_F(DesignListedParts, StraysAreTakenOutOfTheShuntCapacitors) {
  const auto run = [this](const std::vector<std::string>& arguments) {
    const RunResult result = testing_support::runDesign(arguments, dir_.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result;
  };
  const std::vector<std::string> bandPass = {
      "bpf",    "--synthesise",         "--impedance", "50",     "--ripple",
      "0.1",    "--attenuation",        "40",          "--pass", "9.51249218,10.5124922",
      "--stop", "9.23194885,10.8319492"};
  const JsonValue plain =
      testing_support::parseJson(run(joined(bandPass, {"--format", "json"})).out);
  const JsonValue stray = testing_support::parseJson(
      run(joined(bandPass, {"--stray-capacitance", "10", "--format", "json"})).out);
  EXPECT_NEAR(stray["check"]["exact"]["passLossDb"].number(),
              plain["check"]["exact"]["passLossDb"].number(), 1e-6);
  EXPECT_NEAR(stray["check"]["exact"]["stopLossDb"].number(),
              plain["check"]["exact"]["stopLossDb"].number(), 1e-5);
  ASSERT_EQ(stray["parasitics"].elements.size(), 3u);
  const testing_support::JsonLadder ladder(stray, "value");
  for (const JsonValue& edge : stray["check"]["edges"].elements) {
    EXPECT_NEAR(static_cast<double>(ladder.lossDb(edge["hz"].number())),
                edge["exactLossDb"].number(), 1e-6);
  }
  EXPECT_EQ(stray["findings"].elements.size(), 0u);

  const RunResult highPass =
      run({"hpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
           "--pass", "150", "--stop", "100", "--stray-capacitance", "2"});
  EXPECT_NE(highPass.out.find("The stray 2 pF at nodes 1, 2, 3 and 4 stays: there is no shunt "
                              "capacitor there to take it out of."),
            std::string::npos)
      << highPass.out;
}

// A stray larger than a node's shunt capacitor cannot come out of it: the
// capacitor stays, and a finding names the node.
TEST_F(DesignListedParts, AStrayLargerThanTheShuntCapacitorIsNamed) {
  const RunResult result =
      testing_support::runDesign(joined(kVhfLowPass, {"--stray-capacitance", "20"}), dir_.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // C1 (22.4045 pF) and C3 (36.1798 pF) give 20 pF up; C5 (18.8856 pF) cannot, and stays.
  EXPECT_NE(result.out.find("The stray 20 pF at node 3 is more than the shunt capacitor there"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  C1     shunt 1-0   2.40446 pF"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  C5     shunt 3-0   18.8856 pF"), std::string::npos) << result.out;
}

}  // namespace
