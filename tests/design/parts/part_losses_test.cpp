// Real parts and the verdicts they could show, with the real program:
//
//   - parts with a finite Q: ngspice runs the lossy netlist (a resistor for
//     every part) and finds the program's losses at the entered edges, and
//     the typical band-pass filter loses what its Q makes it lose;
//   - verdicts: a dip a tenth of a nanohertz wide, made by the floats'
//     rounding in a lossless band-reject filter, no longer makes its own
//     design miss, and a spike 0.05 Hz wide that standard parts put into a
//     stop band is found to its bottom, and listed apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/json_ladder.h"
#include "tests/support/json_reader.h"
#include "tests/support/ngspice.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::joined;
using testing_support::JsonValue;
using testing_support::megahertz;
using testing_support::RunResult;
using testing_support::SpiceRow;
using testing_support::runNgspice;

class DesignRealParts : public testing_support::ShippedTableTest {
 protected:
  std::string runDesign(const std::vector<std::string>& arguments) {
    const RunResult result = testing_support::runDesign(arguments, dir_);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  }
};

const std::vector<std::string> kTypicalBpf =
    testing_support::designArguments(testing_support::requirementsNamed("BPF typical"));

TEST_F(DesignRealParts, NgspiceFindsTheLossesOfTheLossyNetlist) {
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  const std::vector<std::vector<std::string>> cases = {
      {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass", "10",
       "--stop", "12", "--q-inductor", "100", "--q-capacitor", "200"},
      {"hpf", "--impedance", "75", "--ripple", "0.5", "--attenuation", "30", "--pass", "12",
       "--stop", "8", "--q-inductor", "80"},
      joined(kTypicalBpf, {"--q-inductor", "150", "--q-capacitor", "800", "--q-at", "10"}),
      {"brf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass", "8.5,11.5",
       "--stop", "9.1,10.9", "--q-capacitor", "300", "--series", "E24"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments.front());
    const JsonValue json = testing_support::parseJson(runDesign(joined(arguments, {"--format", "json"})));
    ASSERT_TRUE(json.has("qAtHz"));
    const bool standard = json.has("series");
    const auto& edges = json["check"]["edges"].elements;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
      const std::string text = runDesign(
          joined(arguments, {"--format", "spice", "--from", megahertz(edges[i]["hz"].number()),
                             "--to", megahertz(edges[i + 1]["hz"].number()), "--points", "3"}));
      // A resistor for every lossy part, named after it, beside the two
      // terminations.
      int resistors = 0, parts = 0;
      for (const JsonValue& part : json["components"].elements) {
        const bool lossy = part["type"].text == "inductor" ? json.has("qInductor")
                                                           : json.has("qCapacitor");
        ++parts;
        if (lossy) {
          ++resistors;
          EXPECT_NE(text.find("\nR" + part["name"].text + " "), std::string::npos)
              << part["name"].text;
        }
      }
      EXPECT_GT(resistors, 0);
      EXPECT_LE(resistors, parts);
      const std::vector<SpiceRow> rows = runNgspice(text);
      ASSERT_EQ(rows.size(), 3u);
      const char* column = standard ? "standardLossDb" : "exactLossDb";
      EXPECT_NEAR(rows[0].lossDb, edges[i][column].number(), 0.01) << edges[i]["name"].text;
      EXPECT_NEAR(rows[2].lossDb, edges[i + 1][column].number(), 0.01)
          << edges[i + 1]["name"].text;
    }
  }
}

// Inductors of Q 150 and capacitors of Q 800 at 10 MHz cost the typical BPF
// (10 MHz, 1 MHz wide) 1.74 dB at the centre and 4.45 dB at its pass edges,
// against a 0.1 dB ripple: the pass band is judged by its flatness and
// misses, and the loss is reported apart.
TEST_F(DesignRealParts, TheTypicalBandPassFilterLosesWhatItsQMakesItLose) {
  const JsonValue json = testing_support::parseJson(runDesign(
      joined(kTypicalBpf, {"--q-inductor", "150", "--q-capacitor", "800", "--format", "json"})));
  EXPECT_DOUBLE_EQ(json["qAtHz"].number(), json["centreHz"].number());
  const JsonValue& exact = json["check"]["exact"];
  EXPECT_NEAR(exact["referenceLossDb"].number(), 1.74, 0.005);
  EXPECT_NEAR(exact["passLossDb"].number(), 4.45, 0.005);
  EXPECT_NEAR(exact["passFlatnessDb"].number(),
              exact["passLossDb"].number() - exact["passMinLossDb"].number(), 1e-6);
  EXPECT_FALSE(exact["passMet"].boolean);
  double edgeLoss = 0.0;
  for (const JsonValue& edge : json["check"]["edges"].elements) {
    if (edge["band"].text == "pass") edgeLoss = std::max(edgeLoss, edge["exactLossDb"].number());
  }
  EXPECT_NEAR(edgeLoss, 4.45, 0.005);
  // With a bound on the loss instead of only the flatness.
  const JsonValue bounded = testing_support::parseJson(
      runDesign(joined(kTypicalBpf, {"--q-inductor", "1e6", "--q-capacitor", "1e6", "--max-loss",
                                     "0.5", "--format", "json"})));
  EXPECT_TRUE(bounded["check"]["exact"]["maxLossMet"].boolean);
  EXPECT_TRUE(bounded["check"]["exact"]["passMet"].boolean);
}

TEST_F(DesignRealParts, NoVerdictHangsOnAFeatureNoRealPartCouldShow) {
  // A lossless BRF at 114 kHz, designed to meet its edges: its float parts
  // leave the resonators detuned by about 6e-8, which makes natural modes
  // of relative width 1e-14 at the centre. The true minimum from the stop
  // edges on is 38.30 dB; the dip, a tenth of a nanohertz wide, is listed
  // apart and the design meets its guarantee.
  const JsonValue json = testing_support::parseJson(runDesign(
      {"brf", "--impedance", "600", "--ripple", "0.1", "--attenuation", "38", "--pass",
       "0.108135527,0.12048656", "--stop", "0.108650499,0.119915488", "--meet-edges", "--format",
       "json"}));
  const JsonValue& exact = json["check"]["exact"];
  EXPECT_TRUE(exact["stopMet"].boolean);
  EXPECT_NEAR(exact["stopLossDb"].number(), 38.30, 0.005);
  ASSERT_FALSE(exact["narrowFeatures"].elements.empty());
  for (const JsonValue& dip : exact["narrowFeatures"].elements) {
    EXPECT_EQ(dip["band"].text, "stop");
    EXPECT_NEAR(dip["hz"].number(), 114144.1, 0.1);
    EXPECT_LT(dip["lossDb"].number(), 38.0);
    EXPECT_GT(dip["judgedDb"].number(), 38.30);
  }
}

TEST_F(DesignRealParts, ANarrowSpikeIsFoundToItsBottomAndListedApart) {
  // E96 parts put a transmission spike 0.05 Hz wide into this BRF's stop
  // band near 39.627 MHz; in 50-digit arithmetic it reaches 2.97 dB. It is
  // narrower than a millionth of its frequency, so the verdict is not
  // judged by it, but it is listed with its bottom.
  const JsonValue json = testing_support::parseJson(runDesign(
      {"brf", "--impedance", "600", "--ripple", "1.0", "--attenuation", "70", "--pass",
       "38.89812,40.5340652", "--stop", "39.2519887,40.1686382", "--series", "E96", "--format",
       "json"}));
  const JsonValue& standard = json["check"]["standard"];
  const JsonValue* spike = nullptr;
  for (const JsonValue& feature : standard["narrowFeatures"].elements) {
    if (std::fabs(feature["hz"].number() - 39627359.9) < 1.0) spike = &feature;
  }
  ASSERT_NE(spike, nullptr);
  EXPECT_NEAR((*spike)["lossDb"].number(), 2.97, 0.01);
  EXPECT_GT(standard["stopLossDb"].number(), 2.97);
  // This test's own simulation of the E96 ladder, in long double, finds the
  // same bottom: a scan of the spike at a millihertz's spacing.
  const testing_support::JsonLadder ladder(json, "standard");
  const long double centre = (*spike)["hz"].number();
  long double deepest = 1e9L;
  for (int i = -2000; i <= 2000; ++i) {
    deepest = std::min(deepest, ladder.lossDb(centre + 1e-4L * i));
  }
  EXPECT_NEAR(static_cast<double>(deepest), (*spike)["lossDb"].number(), 0.02);
}

}  // namespace
