// The figures of the pass band that the report computes beyond the loss:
// the worst return loss and its VSWR, and the ends of the open pass bands
// every pass-band figure is taken over. With the real program, its JSON and
// its text; the return loss against this test's own simulation of the
// ladder the JSON lists (tests/support/json_ladder.h), apart from the
// program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/json_ladder.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::joined;
using testing_support::JsonValue;

std::vector<std::string> typical(const char* name) {
  return testing_support::designArguments(testing_support::requirementsNamed(name));
}

class PassBandFigures : public testing::Test {
 protected:
  testing_support::RunResult run(const std::vector<std::string>& arguments) {
    return testing_support::runDesign(arguments, dir_.path());
  }
  JsonValue json(const std::vector<std::string>& arguments) {
    const testing_support::RunResult result = run(joined(arguments, {"--format", "json"}));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return testing_support::parseJson(result.out);
  }
  testing_support::TemporaryDirectory dir_;
};

struct Band {
  double from, to;
};

// The pass bands as the JSON states them.
std::vector<Band> statedBands(const JsonValue& json) {
  std::vector<Band> bands;
  for (const JsonValue& band : json["check"]["passBandsHz"].elements) {
    bands.push_back({band.elements.at(0).number(), band.elements.at(1).number()});
  }
  return bands;
}

// -20 log10 |S11| of the test's own simulation.
long double returnLossDb(const testing_support::JsonLadder& ladder,
                         const std::vector<long double>& values, long double hertz) {
  return -20 * std::log10(std::abs(ladder.s11(values, hertz)));
}

// The smallest return loss over the bands: a scan of 20000 points a band,
// evenly on a logarithmic axis, each least point refined by golden section
// between its neighbours.
long double scannedWorst(const testing_support::JsonLadder& ladder,
                         const std::vector<long double>& values, const std::vector<Band>& bands) {
  constexpr int kPoints = 20000;
  long double worst = 1e30L;
  const auto rl = [&](long double f) { return returnLossDb(ladder, values, f); };
  for (const Band& band : bands) {
    const long double ratio = static_cast<long double>(band.to) / band.from;
    std::vector<long double> f(kPoints + 1), loss(kPoints + 1);
    for (int i = 0; i <= kPoints; ++i) {
      f[i] = band.from * std::pow(ratio, static_cast<long double>(i) / kPoints);
      loss[i] = rl(f[i]);
    }
    for (int i = 0; i <= kPoints; ++i) {
      if ((i > 0 && loss[i - 1] < loss[i]) || (i < kPoints && loss[i + 1] < loss[i])) continue;
      worst = std::min(worst, loss[i]);
      long double a = f[std::max(i - 1, 0)], b = f[std::min(i + 1, kPoints)];
      for (int step = 0; step < 80 && b > a; ++step) {
        const long double p = b - 0.618034L * (b - a), q = a + 0.618034L * (b - a);
        if (rl(p) < rl(q)) {
          b = q;
        } else {
          a = p;
        }
      }
      worst = std::min(worst, rl((a + b) / 2));
    }
  }
  return worst;
}

// The worst return loss the check reports for each circuit (the exact, the
// printed and the standard values), between equal and unequal terminations
// and with parts of a finite Q, is the worst this test's own simulation
// finds over the stated pass bands, and lies where the program says; its
// VSWR is (1 + |S11|) / (1 - |S11|) of that simulation. For lossless parts
// it is also what the largest loss leaves: |S11|^2 = 1 - |S21|^2.
TEST_F(PassBandFigures, TheWorstReturnLossIsTheIndependentSimulationsWorst) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool lossless;
  } cases[] = {
      {"LPF, exact, printed and E24 values", joined(typical("LPF typical"), {"--series", "E24"}),
       true},
      {"HPF, its pass band to 1000 times the edge", typical("HPF typical"), true},
      {"BRF, its two pass bands", typical("BRF typical"), true},
      {"BPF with inductors of Q 150 and capacitors of Q 800",
       joined(typical("BPF typical"), {"--q-inductor", "150", "--q-capacitor", "800"}), false},
      {"Butterworth into a 200 ohm load",
       {"lpf", "--synthesise", "--approximation", "butterworth", "--impedance", "50", "--ripple",
        "0.5", "--attenuation", "40", "--pass", "10", "--stop", "20", "--load", "200"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const JsonValue design = json(c.arguments);
    const std::vector<Band> bands = statedBands(design);
    const JsonValue& check = design["check"];
    for (const char* circuit : {"exact", "printed", "standard"}) {
      if (!check.has(circuit)) continue;
      SCOPED_TRACE(circuit);
      const JsonValue& figures = check[circuit];
      const std::string field = std::string(circuit) == "exact"     ? "value"
                                : std::string(circuit) == "printed" ? "printedValue"
                                                                    : "standard";
      const testing_support::JsonLadder ladder(design, field.c_str());
      const std::vector<long double>& values = ladder.nominal();
      const double reported = figures["returnLossDb"].number();
      const double at = figures["returnLossHz"].number();
      const long double worst = scannedWorst(ladder, values, bands);
      EXPECT_NEAR(reported, static_cast<double>(worst), 2e-5 * std::max(1.0, reported));
      EXPECT_NEAR(reported, static_cast<double>(returnLossDb(ladder, values, at)),
                  1e-6 * std::max(1.0, reported));
      const double reflection = static_cast<double>(std::abs(ladder.s11(values, at)));
      EXPECT_NEAR(figures["vswr"].number(), (1 + reflection) / (1 - reflection), 1e-6);
      if (c.lossless) {
        const double largest = figures["passLossDb"].number();
        EXPECT_NEAR(reported, -10 * std::log10(1 - std::pow(10.0, -largest / 10)),
                    1e-6 * std::max(1.0, reported));
      }
    }
  }
}

// Every pass-band figure is taken over one stated band per pass band, the
// same for every kind: an open end at 1000 times the upper pass edge, or a
// thousandth of the lower one. The JSON states the bands, and every figure
// lies in them; the smallest delay of an open pass band, and with a finite
// Q its smallest loss and (HPF) the loss reported, lie at its upper end,
// where the text's note names it. --help says the rule.
TEST_F(PassBandFigures, ThePassBandEndsAreStatedWhereverAFigureDependsOnThem) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<Band> bands;  // Hz, from the entered edges
    bool openAbove;
  } cases[] = {
      {"LPF", typical("LPF typical"), {{1e4, 1e7}}, false},
      {"HPF", typical("HPF typical"), {{12e6, 12e9}}, true},
      {"HPF with inductors of Q 100",
       joined(typical("HPF typical"), {"--q-inductor", "100"}),
       {{12e6, 12e9}},
       true},
      {"BPF", typical("BPF typical"), {{9512492, 10512492}}, false},
      {"BRF with inductors of Q 200",
       joined(typical("BRF typical"), {"--q-inductor", "200"}),
       {{8611.875, 8611875}, {11611875, 1.1611875e10}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const JsonValue design = json(c.arguments);
    const std::vector<Band> bands = statedBands(design);
    ASSERT_EQ(bands.size(), c.bands.size());
    for (size_t i = 0; i < bands.size(); ++i) {
      EXPECT_NEAR(bands[i].from, c.bands[i].from, 1e-6 * c.bands[i].from);
      EXPECT_NEAR(bands[i].to, c.bands[i].to, 1e-6 * c.bands[i].to);
    }
    const auto inside = [&](double hertz) {
      return std::any_of(bands.begin(), bands.end(),
                         [&](const Band& b) { return hertz >= b.from && hertz <= b.to; });
    };
    const JsonValue& check = design["check"];
    const bool lossy = check.has("judgedBy");
    for (const char* circuit : {"exact", "printed"}) {
      SCOPED_TRACE(circuit);
      const JsonValue& figures = check[circuit];
      const JsonValue& delay = figures["groupDelaySeconds"];
      for (const char* at : {"passLossHz", "returnLossHz"}) {
        EXPECT_TRUE(inside(figures[at].number())) << at;
      }
      EXPECT_TRUE(inside(delay["minHz"].number()));
      EXPECT_TRUE(inside(delay["maxHz"].number()));
      if (lossy) {
        EXPECT_TRUE(inside(figures["passMinLossHz"].number()));
      }
      if (c.openAbove) {
        EXPECT_EQ(delay["minHz"].number(), bands.back().to);
        if (lossy) {
          EXPECT_EQ(figures["passMinLossHz"].number(), bands.back().to);
        }
      }
    }
    const std::string kind = design["kind"].text;
    if (lossy && kind == "HPF") {
      EXPECT_EQ(check["referenceHz"].number(), bands.back().to);
    }
    // The text names the open end beside the figures.
    const testing_support::RunResult text = run(c.arguments);
    const bool noted = text.out.find("(The pass band") != std::string::npos;
    EXPECT_EQ(noted, c.openAbove) << text.out;
    if (kind == "HPF") {
      EXPECT_NE(text.out.find("up to 12.0000 GHz, 1000 times"), std::string::npos);
    }
    if (kind == "BRF") {
      EXPECT_NE(text.out.find("from 8.61187 kHz up to the lower edge and from the upper edge up "
                              "to 11.6119 GHz, 1000 times it"),
                std::string::npos);
    }
  }
  const testing_support::RunResult help = run({"--help"});
  EXPECT_NE(help.out.find("takes an open pass\n                       band (hpf; brf above its "
                          "upper edge) up to 1000 times"),
            std::string::npos);
}

}  // namespace
