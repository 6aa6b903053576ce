// filtercalc-design with the parts a builder buys, run as a user runs it:
// the standard-value circuit of --series, its check and the resonators to
// tune where it misses, and the tolerance yield of --tolerance, whose
// trials are reproducible from their seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "design/parts/e_series.h"
#include "circuit/band_check.h"
#include "circuit/circuit_response.h"
#include "circuit/ladder_circuit.h"
#include "tests/support/design_runs.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::JsonValue;
using testing_support::Requirements;
using testing_support::RunResult;

// Arithmetically symmetric edges: the sheet's design misses its far stop
// edge (37.6 dB against 40), the --meet-edges one meets all four.
const Requirements kArithmeticBandPass{
    "BPF, arithmetic edges", testing_support::kBpf, 50, 2, 40, {9.5f, 9.65f, 10.35f, 10.5f}};

class DesignStandardParts : public testing_support::ShippedTableTest {
 protected:
  std::string runDesign(const Requirements& asked, const std::vector<std::string>& more) {
    const RunResult result = testing_support::runDesign(
        testing_support::joined(testing_support::designArguments(asked), more), dir_);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  }
  JsonValue designJson(const Requirements& asked, std::vector<std::string> more) {
    more.insert(more.end(), {"--format", "json"});
    return testing_support::parseJson(runDesign(asked, more));
  }
};

// The yield section of the text, from its heading on, without the line
// that names the seed.
std::string yieldFigures(const std::string& text) {
  const size_t at = text.find("Tolerance yield:");
  if (at == std::string::npos) return "";
  return std::regex_replace(text.substr(at), std::regex("\n  \\d+ trials, seed [^\n]*"), "");
}

// With no tolerance every trial is the nominal circuit: the yield is 100 %
// where its check meets and 0 % where it misses, and the median and worst
// losses are the check's own figures, to the digit.
TEST_F(DesignStandardParts, ZeroToleranceGivesTheVerdictOfTheNominalCircuit) {
  using testing_support::requirementsNamed;
  const struct {
    const char* name;
    Requirements asked;
    std::vector<std::string> options;
    bool meets;
  } cases[] = {
      {"LPF exact", requirementsNamed("LPF typical"), {}, true},
      {"BPF exact", requirementsNamed("BPF typical"), {}, true},
      {"BRF exact", requirementsNamed("BRF typical"), {}, true},
      {"BRF with E24 parts, which miss",
       requirementsNamed("BRF typical"),
       {"--series", "E24"},
       false},
      {"the sheet's design of asymmetric edges, which misses", kArithmeticBandPass, {}, false},
      {"the same edges with --meet-edges", kArithmeticBandPass, {"--meet-edges"}, true},
      // Judged by its flatness, which the trials' percentiles then give.
      {"BPF with inductors of Q 150, which miss",
       requirementsNamed("BPF typical"),
       {"--q-inductor", "150"},
       false},
  };
  constexpr int kTrials = 25;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options = c.options;
    options.insert(options.end(),
                   {"--tolerance", "0", "--trials", std::to_string(kTrials), "--seed", "3"});
    const JsonValue json = designJson(c.asked, options);
    const JsonValue& yield = json["yield"];
    const bool standard = !c.options.empty() && c.options[0] == "--series";
    EXPECT_EQ(yield["around"].text, standard ? "standard" : "exact");
    EXPECT_EQ(yield["trials"].number(), kTrials);
    EXPECT_EQ(yield["metTrials"].number(), c.meets ? kTrials : 0);
    EXPECT_EQ(yield["yieldPercent"].number(), c.meets ? 100.0 : 0.0);
    const JsonValue& check = json["check"][standard ? "standard" : "exact"];
    EXPECT_EQ(check["passMet"].boolean && check["stopMet"].boolean, c.meets);
    for (const char* spread : {"median", "worst"}) {
      EXPECT_EQ(yield["passLossDb"][spread].text, check["passLossDb"].text) << spread;
      EXPECT_EQ(yield["stopLossDb"][spread].text, check["stopLossDb"].text) << spread;
      EXPECT_EQ(yield.has("passFlatnessDb"), check.has("passFlatnessDb"));
      if (check.has("passFlatnessDb")) {
        EXPECT_EQ(yield["passFlatnessDb"][spread].text, check["passFlatnessDb"].text) << spread;
      }
    }
    // The text's rows are labelled as what they show: the ripple bounds the
    // flatness there, not the largest loss.
    if (check.has("passFlatnessDb")) {
      const std::string figures = yieldFigures(runDesign(c.asked, options));
      EXPECT_NE(figures.find("\n  Pass-band flatness (ripple):  "), std::string::npos) << figures;
      EXPECT_NE(figures.find("\n  Largest loss in the pass band:  "), std::string::npos);
      EXPECT_EQ(figures.find("Largest loss in the pass band (ripple)"), std::string::npos);
    }
  }
}

TEST_F(DesignStandardParts, TheSameSeedGivesTheSameFigures) {
  const Requirements& asked = testing_support::requirementsNamed("BPF typical");
  const std::vector<std::string> run = {"--series", "E96", "--tolerance", "1",
                                        "--trials", "300", "--seed",      "20240601"};
  const std::string first = runDesign(asked, run);
  EXPECT_NE(first.find("  300 trials, seed 20240601\n"), std::string::npos) << first;
  EXPECT_EQ(runDesign(asked, run), first);

  std::vector<std::string> otherSeed = run;
  otherSeed.back() = "20240602";
  EXPECT_NE(yieldFigures(runDesign(asked, otherSeed)), yieldFigures(first));

  // Without --seed the program chooses one and shows it; given back, it
  // repeats the figures.
  const std::vector<std::string> unseeded(run.begin(), run.end() - 2);
  const std::string chosen = runDesign(asked, unseeded);
  std::smatch seed;
  ASSERT_TRUE(std::regex_search(
      chosen, seed, std::regex("seed (\\d+) \\(chosen at random; --seed repeats the run\\)")))
      << chosen;
  std::vector<std::string> repeated = unseeded;
  repeated.insert(repeated.end(), {"--seed", seed[1].str()});
  const std::string again = runDesign(asked, repeated);
  EXPECT_EQ(yieldFigures(again), yieldFigures(chosen));
  EXPECT_NE(again.find("  300 trials, seed " + seed[1].str() + "\n"), std::string::npos);
}

// The typical BRF meets its guarantee at full precision; built from E24
// parts it lets the stop band through, and the text says so and names the
// resonators to tune to the centre, each with its E24 resonance beside it.
TEST_F(DesignStandardParts, E24PartsMissTheGuaranteeThatTheExactOnesMeet) {
  const Requirements& asked = testing_support::requirementsNamed("BRF typical");
  const JsonValue json = designJson(asked, {"--series", "E24"});
  EXPECT_EQ(json["series"].text, "E24");
  EXPECT_TRUE(json["check"]["exact"]["stopMet"].boolean);
  EXPECT_FALSE(json["check"]["standard"]["stopMet"].boolean);
  EXPECT_LT(json["check"]["standard"]["stopLossDb"].number(), 40.0 - 1.0);

  // Every standard value is an E24 value within half the widest step of
  // the series (15 / 13) of the exact one, and its deviation is shown as such.
  const auto decade = filtercalc::seriesSignificands(filtercalc::ESeries::kE24);
  double widestStep = 10.0 * decade.front() / decade.back();
  for (size_t i = 0; i + 1 < decade.size(); ++i) {
    widestStep = std::max(widestStep, static_cast<double>(decade[i + 1]) / decade[i]);
  }
  std::map<std::string, double> standardValue;
  for (const JsonValue& part : json["components"].elements) {
    SCOPED_TRACE(part["name"].text);
    const double exact = part["value"].number();
    const double standard = part["standard"].number();
    EXPECT_EQ(standard, filtercalc::nearestSeriesValue(standard, filtercalc::ESeries::kE24));
    EXPECT_LE(std::fabs(std::log(standard / exact)), std::log(widestStep) / 2 + 1e-12);
    EXPECT_NEAR(part["deviationPercent"].number(), (standard / exact - 1) * 100, 1e-6);
    standardValue[part["name"].text] = standard;
  }

  const JsonValue& tuning = json["tuning"];
  EXPECT_TRUE(tuning["needed"].boolean);
  const auto& culprits = tuning["culprits"].elements;
  ASSERT_FALSE(culprits.empty());
  const std::string text = runDesign(asked, {"--series", "E24"});
  EXPECT_NE(text.find("\nTuning with E24 parts\n  The E24 circuit misses "), std::string::npos)
      << text;
  EXPECT_NE(text.find("the guarantee ("), std::string::npos);
  EXPECT_NE(text.find("Tune each resonator to the centre frequency"), std::string::npos);
  // The same design in this process, to simulate each culprit's own parts.
  const auto design = testing_support::designInProcess(asked, (dir_ / "flda.c").string());
  ASSERT_TRUE(design);
  const filtercalc::LadderCircuit& circuit = design->circuit;
  const double centre = json["centreHz"].number();
  for (const JsonValue& culprit : culprits) {
    const std::string name = culprit["name"].text;
    SCOPED_TRACE(name);
    // Its E24 parts on their own, all else exact, make the check miss.
    EXPECT_FALSE(culprit["alone"]["passMet"].boolean && culprit["alone"]["stopMet"].boolean);
    EXPECT_NEAR(culprit["targetHz"].number(), centre, centre * 1e-6);
    // "Ls2-Cs2" or "Lp2||Cp2": the resonance of its two E24 parts.
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(name, parts, std::regex("(L\\w+)(?:-|\\|\\|)(C\\w+)")));
    const double hertz =
        1 / (2 * std::numbers::pi * std::sqrt(standardValue[parts[1]] * standardValue[parts[2]]));
    EXPECT_NEAR(culprit["standardHz"].number(), hertz, hertz * 1e-9);
    // "Alone" is the exact circuit with just these two parts standard.
    std::vector<double> values = circuit.values();
    for (size_t i = 0; i < circuit.parts.size(); ++i) {
      const std::string& label = circuit.parts[i].label;
      if (label == parts[1] || label == parts[2]) values[i] = standardValue[label];
    }
    const filtercalc::BandCheck alone =
        filtercalc::checkBands(circuit, values, design->requirement.edges);
    // (JSON numbers carry nine digits.)
    EXPECT_NEAR(culprit["alone"]["passLossDb"].number(), alone.pass.lossDb, 1e-6);
    EXPECT_NEAR(culprit["alone"]["stopLossDb"].number(), alone.stop.lossDb, 1e-6);
    // The text's row: the pair, the centre to tune to, its E24 resonance.
    const std::regex row("\n  " + std::regex_replace(name, std::regex("\\|"), "\\|") +
                         " +10\\.0000 MHz +([\\d.]+) MHz +[-+][\\d.]+ % ");
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(text, shown, row)) << text;
    EXPECT_NEAR(std::stod(shown[1]), hertz / 1e6, 5e-4 * hertz / 1e6);
  }
}

// Where the full-precision circuit misses already, every pair would seem to
// be to blame: none is named.
TEST_F(DesignStandardParts, NoPartIsBlamedWhereTheExactCircuitMissesToo) {
  const JsonValue json = designJson(kArithmeticBandPass, {"--series", "E24"});
  EXPECT_FALSE(json["check"]["exact"]["stopMet"].boolean);
  EXPECT_TRUE(json["tuning"]["needed"].boolean);
  EXPECT_FALSE(json["tuning"]["judged"].boolean);
  EXPECT_TRUE(json["tuning"]["culprits"].elements.empty());
  const std::string text = runDesign(kArithmeticBandPass, {"--series", "E24"});
  EXPECT_NE(text.find("\n  The full-precision circuit misses as well (see above), so no part is "
                      "blamed on its own.\n"),
            std::string::npos)
      << text;
}

// An all-pole ladder has no resonant pair: where its standard values miss,
// the parts to blame are named, but nothing is to be tuned, and no circuit
// "tuned so" is given in any format.
TEST_F(DesignStandardParts, AnAllPoleLadderIsGivenNoTuningAdvice) {
  const std::vector<std::string> chebyshev = {
      "lpf",      "--synthesise", "--approximation", "chebyshev", "--impedance", "50",
      "--ripple", "0.1",          "--attenuation",   "40",        "--pass",      "10",
      "--stop",   "13",           "--series",        "E6"};
  const auto output = [&](const std::vector<std::string>& more) {
    const RunResult result =
        testing_support::runDesign(testing_support::joined(chebyshev, more), dir_);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  };
  const JsonValue json = testing_support::parseJson(output({"--format", "json"}));
  EXPECT_TRUE(json["resonators"].elements.empty());
  EXPECT_TRUE(json["tuning"]["needed"].boolean);
  EXPECT_FALSE(json["tuning"]["culprits"].elements.empty());
  EXPECT_FALSE(json["tuning"].has("tuned"));
  const std::string text = output({});
  EXPECT_NE(text.find("\nWith E6 parts\n"), std::string::npos) << text;
  EXPECT_NE(text.find("None lies in a resonant pair that could be tuned"), std::string::npos);
  for (const char* advice : {"Tuning with", "Tune ", "Tuned so", "trimmed"}) {
    EXPECT_EQ(text.find(advice), std::string::npos) << advice;
  }
  EXPECT_EQ(output({"--format", "csv"}).find("tuning_loss,tuned"), std::string::npos);
}

}  // namespace
