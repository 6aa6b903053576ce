// filtercalc-design --synthesise --approximation, with the real program:
// each approximation's ladder, simulated by this test's own code
// (tests/support/json_ladder.h), against its closed form, scipy's Bessel
// response and orders, and published element values; the dual ladder; a
// load other than the source; the group delay; ngspice on one netlist of
// each; scikit-rf on the Touchstone file of a mismatched design.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/json_ladder.h"
#include "tests/support/json_reader.h"
#include "tests/support/ngspice.h"
#include "tests/support/python_tools.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::exactText;
using testing_support::joined;
using testing_support::JsonValue;
using testing_support::RunResult;

class DesignApproximations : public testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& arguments) {
    return testing_support::runDesign(arguments, dir_.path(), 60);
  }
  std::string design(const std::vector<std::string>& arguments) {
    const RunResult result = run(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  }
  JsonValue json(const std::vector<std::string>& arguments) {
    const RunResult result = run(joined(arguments, {"--format", "json"}));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    if (result.exitStatus != 0) return JsonValue{};
    return testing_support::parseJson(result.out);
  }
  RunResult python(const std::string& script) {
    return testing_support::runPython(script, {}, dir_.path(), 60);
  }
  testing_support::TemporaryDirectory dir_;
};

// An LPF of 50 ohm with its pass edge at 10 MHz.
constexpr double kPassHertz = 10e6;
std::vector<std::string> lowPass(const std::string& approximation, double ripple,
                                 double attenuation, double stopMhz) {
  return {"lpf",    "--synthesise", "--approximation", approximation,     "--impedance",
          "50",     "--ripple",     exactText(ripple), "--attenuation",   exactText(attenuation),
          "--pass", "10",           "--stop",          exactText(stopMhz)};
}

double chebyshevT(int n, long double x) {
  const long double ax = std::fabs(x);
  const long double t = ax <= 1 ? std::cos(n * std::acos(ax)) : std::cosh(n * std::acosh(ax));
  return static_cast<double>(x < 0 && n % 2 ? -t : t);
}

// The flat loss of a source Rs into a load RL.
double mismatchDb(double rs, double rl) {
  return 10.0 * std::log10((rs + rl) * (rs + rl) / (4.0 * rs * rl));
}

// The Chebyshev load ratio whose mismatch loss is the ripple: the even
// orders' own, (sqrt(1 + eps^2) + eps)^2.
double chebyshevLoadRatio(double rippleDb) {
  const double eps = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
  return std::pow(std::sqrt(1.0 + eps * eps) + eps, 2.0);
}

// Four decades about the pass edge, geometrically.
std::vector<double> fourDecades(int points = 401) {
  std::vector<double> hertz;
  for (int i = 0; i < points; ++i) hertz.push_back(kPassHertz / 100.0 * std::pow(1e4, i / (points - 1.0)));
  return hertz;
}

// The losses of the ladder a design's JSON lists, compared with `expected`
// at every frequency of the four decades where the expected loss is below
// 150 dB (a double's simulation of a ladder loses digits beyond).
void expectLosses(const JsonValue& design, const std::function<double(double)>& expected,
                  double toleranceDb) {
  const testing_support::JsonLadder ladder(design, "value");
  int compared = 0;
  for (double hertz : fourDecades()) {
    const double want = expected(hertz);
    if (want > 150.0) continue;
    ++compared;
    EXPECT_NEAR(static_cast<double>(ladder.lossDb(hertz)), want, toleranceDb) << hertz << " Hz";
  }
  EXPECT_GT(compared, 100);
}

// Butterworth, Chebyshev, inverse Chebyshev and Legendre ladders against
// their closed forms over four decades, to 0.002 dB, in x = f / f_pass:
//   Butterworth        1 + eps^2 x^2n
//   Chebyshev          1 + eps^2 T_n(x)^2
//   inverse Chebyshev  1 + delta^2 / T_n(x_s / x)^2, delta^2 = 10^(A/10) - 1
//   Legendre           1 + eps^2 L_n(x^2), the optimum L polynomials
//                      L_3 = 3w^3 - 3w^2 + w, L_4 = 6w^4 - 8w^3 + 3w^2,
//                      L_5 = 20w^5 - 40w^4 + 28w^3 - 8w^2 + w (w = x^2;
//                      A. Papoulis, "Optimum filters with monotonic
//                      response", Proc. IRE 46 (1958) 606-609)
// with eps^2 = 10^(ripple/10) - 1, and the flat mismatch loss on top where
// the load differs. The even Chebyshev order runs into its own load ratio,
// where its DC ripple is the mismatch and nothing is added.
TEST_F(DesignApproximations, LaddersHaveTheirClosedForms) {
  const std::map<int, std::vector<double>> legendre = {
      {3, {0, 1, -3, 3}}, {4, {0, 0, 3, -8, 6}}, {5, {0, 1, -8, 28, -40, 20}}};
  struct Case {
    const char* approximation;
    double ripple, attenuation, stopMhz;
    int order;          // forced; 0: the lowest
    double loadRatio;   // --load over --impedance; 1: none
  };
  const double ownRatio = chebyshevLoadRatio(0.5);
  const Case cases[] = {
      {"butterworth", 3.0, 40, 20, 0, 1},      {"butterworth", 0.1, 60, 15, 0, 1},
      {"butterworth", 1.0, 40, 30, 6, 4},         {"chebyshev", 0.5, 50, 20, 0, 1},
      {"chebyshev", 0.01, 80, 13, 0, 1},          {"chebyshev", 0.5, 40, 20, 4, ownRatio},
      {"chebyshev", 0.1, 40, 20, 5, 0.25},        {"inverse-chebyshev", 0.5, 50, 20, 7, 1},
      {"inverse-chebyshev", 3.0, 45, 15, 7, 1},     {"inverse-chebyshev", 1.0, 40, 15, 5, 3},
      {"legendre", 0.5, 30, 20, 3, 1},            {"legendre", 1.0, 30, 20, 4, 1},
      {"legendre", 3.0, 30, 20, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.approximation) + " ripple " + exactText(c.ripple) + " order " +
                 std::to_string(c.order) + " load ratio " + exactText(c.loadRatio));
    std::vector<std::string> arguments = lowPass(c.approximation, c.ripple, c.attenuation, c.stopMhz);
    if (c.order) arguments = joined(arguments, {"--order", std::to_string(c.order)});
    if (c.loadRatio != 1) arguments = joined(arguments, {"--load", exactText(50 * c.loadRatio)});
    const JsonValue d = json(arguments);
    const int n = static_cast<int>(d["order"].number());
    if (c.order) {
      ASSERT_EQ(n, c.order);
    }
    const std::string a = c.approximation;
    const bool ownLoad = a == "chebyshev" && n % 2 == 0;
    const double flat = ownLoad ? 0.0 : mismatchDb(50, 50 * c.loadRatio);
    const double eps2 = std::pow(10.0, c.ripple / 10.0) - 1.0;
    const double xs = c.stopMhz * 1e6 / kPassHertz;
    // Inverse Chebyshev: the stop band's level is the attenuation, or where
    // a forced order cannot reach it within the ripple, the most it can.
    const double level = d["attenuationDb"].number();
    if (a == "inverse-chebyshev" && !c.order) {
      EXPECT_NEAR(level, c.attenuation, 1e-6);
    }
    const double delta2 = std::pow(10.0, level / 10.0) - 1.0;
    expectLosses(
        d,
        [&](double hertz) {
          const double x = hertz / kPassHertz;
          double ratio = 0;
          if (a == "butterworth") ratio = eps2 * std::pow(x, 2 * n);
          if (a == "chebyshev") ratio = eps2 * std::pow(chebyshevT(n, x), 2);
          if (a == "inverse-chebyshev") ratio = delta2 / std::pow(chebyshevT(n, xs / x), 2);
          if (a == "legendre") {
            double l = 0, w = 1;
            for (double coefficient : legendre.at(n)) l += coefficient * w, w *= x * x;
            ratio = eps2 * l;
          }
          return flat + 10.0 * std::log10(1.0 + ratio);
        },
        0.002);
  }
}

// The Bessel ladders against the Bessel polynomial's response as scipy
// computes it (scipy.signal.besselap, norm="delay": the classical
// polynomial, its delay 1 s at DC), scaled in frequency so that its loss at
// the pass edge is the ripple.
TEST_F(DesignApproximations, BesselIsTheBesselPolynomialsResponse) {
  if (!testing_support::pythonImports("scipy.signal")) {
    GTEST_SKIP() << testing_support::kScipyMissing;
  }
  struct Case {
    double ripple;
    int order;
  };
  const Case cases[] = {{3.0, 3}, {0.5, 5}, {1.0, 8}, {3.0, 12}, {0.1, 20}};
  std::string script =
      "import numpy as np\nfrom scipy import signal, optimize\n"
      "x = np.geomspace(0.01, 100, 401)\n"
      "def loss(z, p, k, w):\n"
      "    return -20 * np.log10(np.abs(signal.freqs_zpk(z, p, k, worN=w)[1]))\n";
  for (const Case& c : cases) {
    script += "z, p, k = signal.besselap(" + std::to_string(c.order) +
              ", norm='delay')\n"
              "edge = optimize.brentq(lambda w: loss(z, p, k, [w])[0] - " +
              exactText(c.ripple) +
              ", 1e-6, 100, xtol=1e-15)\n"
              "print(' '.join(repr(v) for v in loss(z, p, k, x * edge)))\n";
  }
  const RunResult scipy = python(script);
  ASSERT_EQ(scipy.exitStatus, 0) << scipy.err;
  std::istringstream lines(scipy.out);
  for (const Case& c : cases) {
    SCOPED_TRACE("Bessel order " + std::to_string(c.order) + " ripple " + exactText(c.ripple));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream values(line);
    std::vector<double> expected;
    for (double v; values >> v;) expected.push_back(v);
    ASSERT_EQ(expected.size(), 401u);
    const JsonValue d =
        json(joined(lowPass("bessel", c.ripple, 10, 30), {"--order", std::to_string(c.order)}));
    const std::vector<double> hertz = fourDecades();
    expectLosses(
        d,
        [&](double f) {
          const size_t i = std::lower_bound(hertz.begin(), hertz.end(), f) - hertz.begin();
          return expected[i];
        },
        0.002);
  }
}

// The lowest orders are scipy's for the same analog specifications:
// buttord, cheb1ord and cheb2ord. Between equal terminations an even
// Chebyshev order has no ladder: the next, odd one is taken.
TEST_F(DesignApproximations, OrdersAreScipys) {
  if (!testing_support::pythonImports("scipy.signal")) {
    GTEST_SKIP() << testing_support::kScipyMissing;
  }
  struct Case {
    const char* approximation;
    const char* scipy;
    double ripple, attenuation, stopMhz;
  };
  const Case cases[] = {
      {"butterworth", "buttord", 3.0, 40, 20},          {"butterworth", "buttord", 0.1, 60, 15},
      {"butterworth", "buttord", 0.5, 60, 14},          {"butterworth", "buttord", 1.0, 20, 40},
      {"chebyshev", "cheb1ord", 0.5, 50, 20},           {"chebyshev", "cheb1ord", 0.1, 60, 13},
      {"chebyshev", "cheb1ord", 1.0, 80, 11},           {"chebyshev", "cheb1ord", 0.01, 30, 30},
      {"chebyshev", "cheb1ord", 3.0, 45, 15},           {"inverse-chebyshev", "cheb2ord", 0.5, 50, 20},
      {"inverse-chebyshev", "cheb2ord", 0.1, 40, 13},   {"inverse-chebyshev", "cheb2ord", 1.0, 40, 15},
      {"inverse-chebyshev", "cheb2ord", 0.05, 30, 30},  {"inverse-chebyshev", "cheb2ord", 3.0, 45, 15},
  };
  std::string script = "import math\nfrom scipy import signal\n";
  for (const Case& c : cases) {
    script += std::string("print(signal.") + c.scipy + "(2*math.pi*10e6, 2*math.pi*" +
              exactText(c.stopMhz * 1e6) + ", " + exactText(c.ripple) + ", " +
              exactText(c.attenuation) + ", analog=True)[0])\n";
  }
  const RunResult scipy = python(script);
  ASSERT_EQ(scipy.exitStatus, 0) << scipy.err;
  std::istringstream orders(scipy.out);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.approximation) + " " + exactText(c.ripple) + " dB, " +
                 exactText(c.attenuation) + " dB at " + exactText(c.stopMhz) + " MHz");
    int theirs = 0;
    ASSERT_TRUE(orders >> theirs);
    const std::vector<std::string> spec = lowPass(c.approximation, c.ripple, c.attenuation, c.stopMhz);
    const JsonValue d = json(spec);
    const int ours = static_cast<int>(d["order"].number());
    const bool evenChebyshev = std::string(c.approximation) == "chebyshev" && theirs % 2 == 0;
    if (std::string(c.approximation) != "inverse-chebyshev") {
      EXPECT_EQ(ours, evenChebyshev ? theirs + 1 : theirs);
      continue;
    }
    // An inverse Chebyshev order may have no ladder with every part
    // positive (odd ones, a negative end capacitor): then the next that has
    // one is taken, and asked for by --order, scipy's order is refused.
    EXPECT_GE(ours, theirs);
    if (ours != theirs) {
      EXPECT_EQ(ours, theirs + 1);
      const RunResult forced = run(joined(spec, {"--order", std::to_string(theirs)}));
      EXPECT_EQ(forced.exitStatus, 1);
      EXPECT_NE(forced.err.find("has no ladder with every element positive"), std::string::npos)
          << forced.err;
    }
  }
}

// The prototype's elements g1 ... gn (1 ohm, the pass edge at 1 rad/s) of
// an LPF design, in signal order: 2 pi f_pass R C for a capacitor,
// 2 pi f_pass L / R for an inductor.
std::vector<double> elementValues(const JsonValue& d) {
  std::map<std::string, double> values;
  for (const JsonValue& part : d["components"].elements) values[part["name"].text] = part["value"].number();
  std::vector<double> g;
  const double w = 2 * M_PI * kPassHertz, r = 50;
  for (const JsonValue& branch : d["branches"].elements) {
    const std::string name = branch["legs"].elements.at(0).elements.at(0).text;
    g.push_back(name[0] == 'C' ? w * r * values[name] : w * values[name] / r);
  }
  return g;
}

// Published element values as a cross-check of the extraction:
//   Butterworth at its 3 dB edge, the classical g_k = 2 sin((2k - 1) pi /
//   2n): n = 5, 0.6180 1.6180 2.0000 1.6180 0.6180;
//   Chebyshev (RF Cafe, "Chebyshev Filter Lowpass Prototype Element
//   Values"): 0.1 dB, n = 3: 1.0316 1.1474 1.0316; n = 5: 1.1468 1.3712
//   1.9750 1.3712 1.1468; 0.01 dB, n = 7: 0.7970 1.3924 1.7481 1.6331
//   1.7481 1.3924 0.7970;
//   Bessel, delay-normalised (1 s at DC), n = 5: 0.1743 0.5072 0.8040
//   1.1110 2.2582 (RF Cafe, "Bessel Filter Lowpass Prototype Element
//   Values"): our Bessel is scaled to its pass edge, so its values are these
//   times one factor, and the ladder may run either way round.
TEST_F(DesignApproximations, ElementValuesAreThePublishedOnes) {
  struct Case {
    const char* approximation;
    double ripple;
    int order;
    std::vector<double> published;
    bool scaled;  // equal up to one factor
  };
  const Case cases[] = {
      {"butterworth", 3.0, 5, {0.6180, 1.6180, 2.0000, 1.6180, 0.6180}, false},
      {"chebyshev", 0.1, 3, {1.0316, 1.1474, 1.0316}, false},
      {"chebyshev", 0.1, 5, {1.1468, 1.3712, 1.9750, 1.3712, 1.1468}, false},
      {"chebyshev", 0.01, 7, {0.7970, 1.3924, 1.7481, 1.6331, 1.7481, 1.3924, 0.7970}, false},
      {"bessel", 3.0, 5, {0.1743, 0.5072, 0.8040, 1.1110, 2.2582}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.approximation) + " order " + std::to_string(c.order));
    std::vector<double> g = elementValues(
        json(joined(lowPass(c.approximation, c.ripple, 20, 20), {"--order", std::to_string(c.order)})));
    ASSERT_EQ(g.size(), c.published.size());
    // Butterworth's edge is where the loss is 3 dB, not 10 log10(2) dB: its
    // values are the 3 dB ones times eps^(1/n).
    if (std::string(c.approximation) == "butterworth") {
      const double eps = std::sqrt(std::pow(10.0, c.ripple / 10.0) - 1.0);
      for (double& v : g) v /= std::pow(eps, 1.0 / c.order);
    }
    if (c.scaled) {
      if ((g.front() - g.back()) * (c.published.front() - c.published.back()) < 0) {
        std::reverse(g.begin(), g.end());
      }
      const double factor = c.published.back() / g.back();
      for (double& v : g) v *= factor;
    }
    for (size_t i = 0; i < g.size(); ++i) {
      EXPECT_NEAR(g[i], c.published[i], 6e-4 * c.published[i]) << "g" << i + 1;
    }
  }
}

// The refusals of a design that cannot be: a forced even Chebyshev order
// between equal terminations names the load ratio that realises it; a
// Bessel filter that no order reaches says how near the best order comes.
TEST_F(DesignApproximations, RefusesWhatCannotBeBuilt) {
  RunResult even = run(joined(lowPass("chebyshev", 0.5, 30, 20), {"--order", "4"}));
  EXPECT_EQ(even.exitStatus, 1);
  EXPECT_EQ(even.out, "");
  EXPECT_EQ(std::count(even.err.begin(), even.err.end(), '\n'), 1) << even.err;
  std::smatch ratio;
  ASSERT_TRUE(std::regex_search(even.err, ratio, std::regex(R"(([0-9.]+) or ([0-9.]+))"))) << even.err;
  EXPECT_NEAR(std::stod(ratio[1]) * std::stod(ratio[2]), 1.0, 1e-3) << even.err;
  EXPECT_NEAR(std::max(std::stod(ratio[1]), std::stod(ratio[2])), chebyshevLoadRatio(0.5), 1e-3)
      << even.err;

  const RunResult bessel = run(lowPass("bessel", 0.5, 60, 11));
  EXPECT_EQ(bessel.exitStatus, 1);
  EXPECT_EQ(bessel.out, "");
  EXPECT_NE(bessel.err.find("no Bessel design up to order 25 reaches 60 dB"), std::string::npos)
      << bessel.err;
  EXPECT_NE(bessel.err.find("(the most, at order "), std::string::npos) << bessel.err;
  EXPECT_EQ(std::count(bessel.err.begin(), bessel.err.end(), '\n'), 1) << bessel.err;
}

// --dual: the same response from other parts, and --load: the prototype's
// loss plus the flat mismatch loss, for every approximation; the text and
// the JSON name the approximation, the topology and the terminations.
TEST_F(DesignApproximations, DualLaddersAndLoadsKeepTheResponse) {
  for (const char* approximation :
       {"elliptic", "chebyshev", "inverse-chebyshev", "butterworth", "bessel", "legendre"}) {
    SCOPED_TRACE(approximation);
    // Order 5 for all, 60 dB asked at twice the pass edge: more than any
    // reaches (inverse Chebyshev's stop band is then as high as its pass
    // edge allows).
    const std::vector<std::string> spec =
        joined(lowPass(approximation, 0.5, 60, 20), {"--order", "5"});
    const JsonValue plain = json(spec);
    EXPECT_EQ(plain["approximation"].text, approximation);
    const testing_support::JsonLadder reference(plain, "value");

    const JsonValue dual = json(joined(spec, {"--dual"}));
    EXPECT_EQ(dual["topology"].text, "dual");
    EXPECT_NE(plain["branches"].elements[0]["placement"].text,
              dual["branches"].elements[0]["placement"].text);
    const testing_support::JsonLadder dualLadder(dual, "value");

    const JsonValue loaded = json(joined(spec, {"--load", "200"}));
    EXPECT_EQ(loaded["terminations"]["load"]["ohms"].number(), 200);
    EXPECT_EQ(loaded["order"].number(), plain["order"].number());
    const testing_support::JsonLadder loadedLadder(loaded, "value");
    const JsonValue both = json(joined(spec, {"--load", "12.5", "--dual"}));
    const testing_support::JsonLadder bothLadder(both, "value");
    const double flat = mismatchDb(50, 200);  // 12.5 ohm: the same, 1.9382 dB
    for (double hertz : fourDecades(101)) {
      const double loss = static_cast<double>(reference.lossDb(hertz));
      if (loss > 150) continue;
      EXPECT_NEAR(static_cast<double>(dualLadder.lossDb(hertz)), loss, 1e-6) << hertz;
      EXPECT_NEAR(static_cast<double>(loadedLadder.lossDb(hertz)), loss + flat, 0.002) << hertz;
      EXPECT_NEAR(static_cast<double>(bothLadder.lossDb(hertz)), loss + flat, 0.002) << hertz;
    }
    // The ripple is judged on top of the flat loss.
    EXPECT_TRUE(loaded["check"]["exact"]["passMet"].boolean);
  }
  const std::string text =
      design(joined(lowPass("bessel", 0.5, 60, 20), {"--order", "5", "--load", "200"}));
  for (const char* said : {"Bessel", "a 50 ohm source and a 200 ohm load", "mismatch"}) {
    EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
  }
}

// A load other than the source for every kind, plain and dual (the sheets'
// HPF is itself the dual pattern of the prototype): the response of the
// equal terminations plus the flat mismatch loss.
TEST_F(DesignApproximations, LoadsOfEveryKindAddTheFlatLoss) {
  const std::vector<std::vector<std::string>> kinds = {
      {"hpf", "--pass", "10", "--stop", "5"},
      {"bpf", "--pass", "9,11", "--stop", "7,14"},
      {"brf", "--pass", "7,14", "--stop", "9.5,10.5"}};
  for (const auto& kind : kinds) {
    for (const char* approximation : {"elliptic", "chebyshev", "legendre"}) {
      for (const char* dual : {"", "--dual"}) {
        SCOPED_TRACE(kind.front() + " " + approximation + " " + dual);
        std::vector<std::string> spec = joined(
            kind, {"--synthesise", "--approximation", approximation, "--impedance", "50",
                   "--ripple", "0.5", "--attenuation", "30"});
        if (*dual) spec.push_back(dual);
        const JsonValue plain = json(spec);
        const JsonValue loaded = json(joined(spec, {"--load", "10"}));
        EXPECT_EQ(loaded["terminations"]["load"]["ohms"].number(), 10);
        const testing_support::JsonLadder a(plain, "value"), b(loaded, "value");
        const double flat = mismatchDb(50, 10);
        for (double hertz : fourDecades(101)) {
          const double loss = static_cast<double>(a.lossDb(hertz));
          if (loss < 150) {
            EXPECT_NEAR(static_cast<double>(b.lossDb(hertz)), loss + flat, 0.002) << hertz;
          }
        }
      }
    }
  }
}

// The group delay of every approximation is the numerical derivative of
// the phase of S21 in this test's own simulation; Bessel's is the flattest.
TEST_F(DesignApproximations, GroupDelayIsTheDerivativeOfThePhase) {
  std::map<std::string, double> spread;
  for (const char* approximation :
       {"elliptic", "chebyshev", "inverse-chebyshev", "butterworth", "bessel", "legendre"}) {
    SCOPED_TRACE(approximation);
    const JsonValue d = json(joined(lowPass(approximation, 0.5, 60, 20), {"--order", "5"}));
    const testing_support::JsonLadder ladder(d, "value");
    const JsonValue& delay = d["check"]["exact"]["groupDelaySeconds"];
    for (const char* at : {"min", "max"}) {
      const double hertz = delay[std::string(at) + "Hz"].number();
      const long double h = hertz * 1e-7L;
      long double turn = std::arg(ladder.s21(hertz + h)) - std::arg(ladder.s21(hertz - h));
      if (turn > M_PI) turn -= 2 * M_PI;
      if (turn < -M_PI) turn += 2 * M_PI;
      EXPECT_NEAR(static_cast<double>(-turn / (2 * M_PI * 2 * h)), delay[at].number(),
                  delay[at].number() * 1e-6)
          << at;
    }
    spread[approximation] = delay["max"].number() / delay["min"].number();
  }
  for (const auto& [approximation, ratio] : spread) {
    if (approximation != "bessel") {
      EXPECT_LT(spread["bessel"], ratio) << approximation;
    }
  }
}

// ngspice runs one netlist of each approximation (two with a load other
// than the source) and finds the program's losses at the pass and stop
// edges (10 and 20 MHz).
TEST_F(DesignApproximations, NgspiceRunsEachApproximation) {
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  struct Case {
    const char* approximation;
    const char* load;
  };
  const Case cases[] = {{"elliptic", nullptr},    {"chebyshev", "150"}, {"inverse-chebyshev", nullptr},
                        {"butterworth", nullptr}, {"bessel", "20"},    {"legendre", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.approximation);
    std::vector<std::string> spec = joined(lowPass(c.approximation, 0.5, 60, 20), {"--order", "5"});
    if (c.load) spec = joined(spec, {"--load", c.load});
    const JsonValue d = json(spec);
    const auto& edges = d["check"]["edges"].elements;
    ASSERT_EQ(edges.size(), 2u);
    // Three points, the pass edge and the stop edge at the ends (ngspice 39
    // makes one row of an ".ac lin 2").
    const std::vector<testing_support::SpiceRow> rows = testing_support::runNgspice(
        design(joined(spec, {"--format", "spice", "--from", "10", "--to", "20", "--points", "3"})));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0].lossDb, edges[0]["exactLossDb"].number(), 0.01);
    EXPECT_NEAR(rows[2].lossDb, edges[1]["exactLossDb"].number(), 0.01);
  }
}

// The Touchstone file of a design into another load: scikit-rf reads it
// with both ports referred to the source's resistance, and port 2
// renormalised to the load gives the program's transducer loss at the
// edges (to the file's nine digits).
TEST_F(DesignApproximations, ScikitRfReadsAMismatchedTouchstoneFile) {
  if (!testing_support::pythonImports("skrf")) GTEST_SKIP() << testing_support::kScikitRfMissing;
  const std::vector<std::string> spec = joined(lowPass("chebyshev", 0.5, 40, 20), {"--load", "200"});
  const JsonValue d = json(spec);
  const std::string file = design(
      joined(spec, {"--format", "touchstone", "--from", "10", "--to", "20", "--points", "3"}));
  EXPECT_NE(file.find("referred to the source's 50 ohm; the load is 200 ohm"), std::string::npos)
      << file;
  testing_support::writeFile(dir_.path() / "ladder.s2p", file);
  // Port 2 renormalised by hand from the Z-parameters, Z = z0 (I + S)
  // (I - S)^-1 (Debian's scikit-rf 0.15 fails on current numpy in its own
  // renormalize() and z): the transducer gain from a source Rs into a load
  // RL is
  //   4 Rs RL |Z21|^2 / |(Z11 + Rs)(Z22 + RL) - Z12 Z21|^2.
  const RunResult read = python(
      "import numpy as np, skrf\n"
      "n = skrf.Network('" + (dir_.path() / "ladder.s2p").string() + "')\n"
      "print('z0', ' '.join(repr(z) for z in np.real(n.z0[0])))\n"
      "i = np.eye(2)\n"
      "z = np.array([50.0 * (i + s) @ np.linalg.inv(i - s) for s in n.s])\n"
      "rs, rl = 50.0, 200.0\n"
      "d = (z[:, 0, 0] + rs) * (z[:, 1, 1] + rl) - z[:, 0, 1] * z[:, 1, 0]\n"
      "gain = 4 * rs * rl * np.abs(z[:, 1, 0]) ** 2 / np.abs(d) ** 2\n"
      "print(' '.join(repr(v) for v in -10 * np.log10(gain)))\n");
  ASSERT_EQ(read.exitStatus, 0) << read.err;
  // (scikit-rf may say first that it found no matplotlib.)
  const size_t from = read.out.find("z0 ");
  ASSERT_NE(from, std::string::npos) << read.out;
  std::istringstream values(read.out.substr(from + 3));
  double z1 = 0, z2 = 0, pass = 0, middle = 0, stop = 0;
  ASSERT_TRUE(values >> z1 >> z2 >> pass >> middle >> stop) << read.out;
  EXPECT_EQ(z1, 50);
  EXPECT_EQ(z2, 50);
  const auto& edges = d["check"]["edges"].elements;
  EXPECT_NEAR(pass, edges[0]["exactLossDb"].number(), 1e-6);
  EXPECT_NEAR(stop, edges[1]["exactLossDb"].number(), 1e-6);
}

}  // namespace
