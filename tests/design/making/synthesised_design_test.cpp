// filtercalc-design --synthesise, with the real program: designs of any
// ripple, attenuation and order, each checked by this test's own simulation
// of the ladder the JSON lists (tests/support/json_ladder.h), its order
// against scipy's classical minimum (scipy.signal.ellipord), ngspice running
// a high-order netlist and every format working at a high order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

namespace fs = std::filesystem;
using testing_support::joined;
using testing_support::JsonValue;
using testing_support::RunResult;

class DesignSynthesis : public testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& arguments) {
    return testing_support::runDesign(arguments, dir_.path());
  }
  std::string design(const std::vector<std::string>& arguments) {
    const RunResult result = run(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  }
  testing_support::TemporaryDirectory dir_;
};

struct Spec {
  const char* name;
  std::vector<std::string> arguments;  // after the kind: --impedance ... --stop
  int order;                           // scipy's classical minimum, where it is known
};

// The two steep low-pass specifications that the table cannot meet, the
// order-23 one, and one of each other kind. Their orders are scipy's
// ellipord for the same analog specification (2π times the edges).
const std::vector<Spec>& specs() {
  static const std::vector<Spec> specs = {
      {"LPF 60 dB at 1.1 times the pass edge",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "60", "--pass", "10",
        "--stop", "11"},
       10},
      {"LPF 40 dB at 1.05 times the pass edge",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass", "10",
        "--stop", "10.5"},
       9},
      {"LPF of order 23",
       {"lpf", "--impedance", "50", "--ripple", "0.05", "--attenuation", "110", "--pass", "1",
        "--stop", "1.01"},
       23},
      {"HPF, any ripple and attenuation",
       {"hpf", "--impedance", "600", "--ripple", "0.25", "--attenuation", "70.5", "--pass", "0.012",
        "--stop", "0.009"},
       8},
      {"BPF with asymmetric edges",
       {"bpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "60", "--pass",
        "9.5,10.5", "--stop", "9.2,10.9"},
       6},
      {"BRF, 75 ohm",
       {"brf", "--impedance", "75", "--ripple", "0.5", "--attenuation", "50", "--pass", "8,12",
        "--stop", "9.5,10.4"},
       3},
  };
  return specs;
}

// The pass and stop bands of a design's JSON, as (low, high) in Hz, the
// open ends closed at a thousand times (or a thousandth of) their edge.
struct Band {
  double low, high;
};
struct Bands {
  std::vector<Band> pass, stop;
};
Bands bandsOf(const JsonValue& json) {
  const JsonValue& e = json["edgesHz"];
  const std::string kind = json["kind"].text;
  const auto at = [&](const char* name) { return e[name].number(); };
  if (kind == "LPF") {
    return {{{at("cutoutFrequency") / 1e3, at("cutoutFrequency")}},
            {{at("bottomFrequency"), at("bottomFrequency") * 1e3}}};
  }
  if (kind == "HPF") {
    return {{{at("cutoutFrequency"), at("cutoutFrequency") * 1e3}},
            {{at("bottomFrequency") / 1e3, at("bottomFrequency")}}};
  }
  if (kind == "BPF") {
    return {{{at("cutoutMinusU"), at("cutoutPlusU")}},
            {{at("bottomMinusL") / 1e3, at("bottomMinusL")},
             {at("bottomPlusL"), at("bottomPlusL") * 1e3}}};
  }
  return {{{at("cutoutMinusU") / 1e3, at("cutoutMinusU")},
           {at("cutoutPlusU"), at("cutoutPlusU") * 1e3}},
          {{at("bottomMinusL"), at("bottomPlusL")}}};
}

// The extreme of the test's own simulation over a band, on a geometric grid.
long double scanned(const testing_support::JsonLadder& ladder, Band band, bool largest) {
  constexpr int kPoints = 20000;
  long double best = largest ? -1e9L : 1e9L;
  for (int i = 0; i <= kPoints; ++i) {
    const long double f = band.low * std::pow(band.high / band.low, i / double(kPoints));
    const long double loss = ladder.lossDb(f);
    best = largest ? std::max(best, loss) : std::min(best, loss);
  }
  return best;
}

TEST_F(DesignSynthesis, DesignsTheSpecificationsThatTheTableCannotMeet) {
  for (const Spec& spec : specs()) {
    SCOPED_TRACE(spec.name);
    const JsonValue json =
        testing_support::parseJson(design(joined(spec.arguments, {"--synthesise", "--format", "json"})));
    EXPECT_TRUE(json["synthesised"].boolean);
    EXPECT_EQ(json["approximation"].text, "elliptic");
    EXPECT_EQ(json["order"].number(), spec.order);
    const double ripple = json["rippleDb"].number();
    const double guarantee = json["guaranteeDb"].number();
    EXPECT_GE(json["attenuationDb"].number(), guarantee);
    EXPECT_TRUE(json["check"]["exact"]["passMet"].boolean);
    EXPECT_TRUE(json["check"]["exact"]["stopMet"].boolean);
    // The ladder as listed, simulated apart: the ripple up to the pass
    // edges and the guarantee from the stop edges on.
    const testing_support::JsonLadder ladder(json, "value");
    const Bands bands = bandsOf(json);
    for (const Band& band : bands.pass) EXPECT_LE(scanned(ladder, band, true), ripple + 1e-6);
    for (const Band& band : bands.stop) EXPECT_GE(scanned(ladder, band, false), guarantee);
    // Values that read back exactly: the program's own figures are those
    // of the same doubles.
    for (const JsonValue& edge : json["check"]["edges"].elements) {
      EXPECT_NEAR(ladder.lossDb(edge["hz"].number()), edge["exactLossDb"].number(), 1e-6)
          << edge["name"].text;
    }
  }
}

TEST_F(DesignSynthesis, OrderIsTheClassicalMinimum) {
  if (!testing_support::pythonImports("scipy.signal")) {
    GTEST_SKIP() << testing_support::kScipyMissing;
  }
  // More specifications than above, each asked of scipy: never higher where
  // its minimum is odd, at most one higher where it is even (the equal
  // terminations' even form is a little less steep than the classical one).
  struct Case {
    const char* kind;
    std::vector<double> pass, stop;
    double ripple, attenuation;
  };
  const Case cases[] = {
      {"lpf", {10}, {12}, 0.1, 40},       {"lpf", {10}, {10.2}, 0.01, 80},
      {"lpf", {1}, {3}, 1.0, 30},         {"lpf", {5}, {5.5}, 2.5, 120},
      {"hpf", {12}, {10}, 0.05, 55},      {"hpf", {100}, {20}, 0.5, 100},
      {"bpf", {9.5, 10.5}, {9, 11}, 0.1, 50},
      {"bpf", {144, 146}, {143, 147.15}, 0.05, 30},
      {"brf", {8.5, 11.5}, {9.1, 10.9}, 0.1, 40},
  };
  const auto list = [](const std::vector<double>& mhz) {
    std::string text;
    for (double f : mhz) text += (text.empty() ? "" : ",") + std::to_string(f);
    return text;
  };
  const auto scipyEdges = [](const std::vector<double>& mhz) {
    std::string text = mhz.size() == 1 ? "" : "[";
    for (size_t i = 0; i < mhz.size(); ++i) {
      text += (i ? ", " : "") + std::string("2*math.pi*") + std::to_string(mhz[i] * 1e6);
    }
    return text + (mhz.size() == 1 ? "" : "]");
  };
  // One run of python for all of them: a line of orders.
  std::string script = "import math\nfrom scipy import signal\n";
  for (const Case& c : cases) {
    script += "print(signal.ellipord(" + scipyEdges(c.pass) + ", " + scipyEdges(c.stop) + ", " +
              std::to_string(c.ripple) + ", " + std::to_string(c.attenuation) +
              ", analog=True)[0])\n";
  }
  const RunResult scipy = testing_support::runPython(script, {}, dir_.path(), 20);
  ASSERT_EQ(scipy.exitStatus, 0) << scipy.err;
  std::istringstream orders(scipy.out);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + list(c.pass) + " / " + list(c.stop));
    int classical = 0;
    ASSERT_TRUE(orders >> classical);
    const JsonValue json = testing_support::parseJson(design(
        {c.kind, "--synthesise", "--impedance", "50", "--ripple", std::to_string(c.ripple),
         "--attenuation", std::to_string(c.attenuation), "--pass", list(c.pass), "--stop",
         list(c.stop), "--format", "json"}));
    const int ours = static_cast<int>(json["order"].number());
    if (classical % 2 != 0) {
      EXPECT_LE(ours, classical);
    } else {
      EXPECT_LE(ours, classical + 1);
    }
    EXPECT_GE(ours, classical);
  }
}

TEST_F(DesignSynthesis, AForcedOrderIsReportedHonestly) {
  const std::vector<std::string> spec = specs().front().arguments;
  const RunResult result = run(joined(spec, {"--synthesise", "--order", "6", "--format", "json"}));
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const JsonValue json = testing_support::parseJson(result.out);
  EXPECT_EQ(json["order"].number(), 6);
  EXPECT_TRUE(json["orderForced"].boolean);
  EXPECT_EQ(json["lowestOrder"].number(), 10);
  EXPECT_FALSE(json["check"]["exact"]["stopMet"].boolean);
  EXPECT_NEAR(json["check"]["exact"]["stopLossDb"].number(), json["attenuationDb"].number(), 1e-6);
}

TEST_F(DesignSynthesis, ExplainsWhereThereIsNoDesign) {
  // A 200 dB stop band one percent above the pass edge needs more than
  // order 25.
  const RunResult result =
      run({"lpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "200",
           "--pass", "10", "--stop", "10.1"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("filtercalc-design: error: no elliptic design up to order 25 reaches "
                            "200 dB"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

// The dual ladder: every series branch a shunt one and back, L for C, the
// traps shunt series-LC legs; the same response from other parts.
TEST_F(DesignSynthesis, TheDualLadderHasTheSameResponseWithOtherParts) {
  for (const Spec& spec : specs()) {
    if (spec.order > 15) continue;
    SCOPED_TRACE(spec.name);
    const std::vector<std::string> arguments = joined(spec.arguments, {"--synthesise", "--format", "json"});
    const JsonValue normal = testing_support::parseJson(design(arguments));
    const JsonValue dual = testing_support::parseJson(design(joined(arguments, {"--dual"})));
    ASSERT_EQ(normal["branches"].elements.size(), dual["branches"].elements.size());
    for (size_t i = 0; i < normal["branches"].elements.size(); ++i) {
      EXPECT_NE(normal["branches"].elements[i]["placement"].text,
                dual["branches"].elements[i]["placement"].text);
    }
    // Other parts: the branches hold other networks.
    std::string formulas[2];
    for (int which = 0; which < 2; ++which) {
      for (const JsonValue& branch : (which ? dual : normal)["branches"].elements) {
        formulas[which] += branch["formula"].text + "; ";
      }
    }
    EXPECT_NE(formulas[0], formulas[1]);
    const testing_support::JsonLadder a(normal, "value"), b(dual, "value");
    const Bands bands = bandsOf(normal);
    for (const std::vector<Band>* list : {&bands.pass, &bands.stop}) {
      for (const Band& band : *list) {
        for (int i = 0; i <= 200; ++i) {
          const long double f = band.low * std::pow(band.high / band.low, i / 200.0);
          const long double loss = a.lossDb(f);
          if (loss < 150) {
            EXPECT_NEAR(double(b.lossDb(f)), double(loss), 1e-6) << double(f);
          }
        }
      }
    }
  }
}

// The group delay the program reports (its smallest and largest over the
// pass band, with where they lie) is the numerical derivative of the phase
// of S21 in this test's own simulation.
TEST_F(DesignSynthesis, GroupDelayIsTheDerivativeOfThePhase) {
  for (const Spec& spec : specs()) {
    if (spec.order > 15) continue;
    SCOPED_TRACE(spec.name);
    const JsonValue json =
        testing_support::parseJson(design(joined(spec.arguments, {"--synthesise", "--format", "json"})));
    const testing_support::JsonLadder ladder(json, "value");
    const JsonValue& delay = json["check"]["exact"]["groupDelaySeconds"];
    EXPECT_LE(delay["min"].number(), delay["max"].number());
    for (const char* at : {"min", "max"}) {
      const double hertz = delay[std::string(at) + "Hz"].number();
      const long double h = hertz * 1e-7L;
      const long double before = std::arg(ladder.s21(hertz - h));
      const long double after = std::arg(ladder.s21(hertz + h));
      long double turn = after - before;  // the phase falls; unwrap a jump of 2π
      if (turn > M_PI) turn -= 2 * M_PI;
      if (turn < -M_PI) turn += 2 * M_PI;
      const double numerical = static_cast<double>(-turn / (2 * M_PI * 2 * h));
      EXPECT_NEAR(numerical, delay[at].number(), delay[at].number() * 1e-6) << at;
    }
  }
}

// ngspice runs the netlist of an order-15 band-pass design and finds the
// program's losses at its edges.
TEST_F(DesignSynthesis, NgspiceRunsAnOrder15Netlist) {
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  const std::vector<std::string> spec = {"bpf", "--synthesise", "--impedance", "50", "--ripple",
                                         "0.1", "--attenuation", "90", "--pass", "9.8,10.2",
                                         "--stop", "9.75,10.26", "--order", "15"};
  const JsonValue json = testing_support::parseJson(design(joined(spec, {"--format", "json"})));
  ASSERT_EQ(json["order"].number(), 15);
  const auto& edges = json["check"]["edges"].elements;
  ASSERT_EQ(edges.size(), 4u);
  // Five points from the lowest edge to the highest: the edges themselves
  // at the ends.
  const std::string netlist = design(joined(
      spec,
      {"--format", "spice", "--from", testing_support::megahertz(edges.front()["hz"].number()),
       "--to", testing_support::megahertz(edges.back()["hz"].number()), "--points", "5"}));
  const std::vector<testing_support::SpiceRow> rows = testing_support::runNgspice(netlist);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_NEAR(rows.front().lossDb, edges.front()["exactLossDb"].number(), 0.01);
  EXPECT_NEAR(rows.back().lossDb, edges.back()["exactLossDb"].number(), 0.01);
}

// Every format and option at order 23: text, CSV, JSON, the netlist, the
// Touchstone file, the plot, standard parts and the tolerance yield.
TEST_F(DesignSynthesis, EveryOutputWorksAtOrder23) {
  const std::vector<std::string> spec = joined(specs()[2].arguments, {"--synthesise"});
  const std::string text = design(spec);
  EXPECT_NE(text.find("Design (synthesised, elliptic): computed by filtercalc-design for these "
                      "edges, not the calculator's sheet"),
            std::string::npos);
  EXPECT_NE(text.find("order n=23"), std::string::npos);
  // 23 elements: 12 shunt capacitors and 11 traps of two parts.
  const JsonValue json = testing_support::parseJson(design(joined(spec, {"--format", "json"})));
  EXPECT_EQ(json["components"].elements.size(), 34u);
  EXPECT_EQ(json["resonators"].elements.size(), 11u);
  const std::string csv = design(joined(spec, {"--format", "csv"}));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n') > 40, true);
  EXPECT_NE(csv.find("\ncomponent,C23,"), std::string::npos);
  const std::string spice = design(joined(spec, {"--format", "spice"}));
  EXPECT_NE(spice.find("\nLL22 "), std::string::npos);
  const std::string touchstone = design(joined(spec, {"--format", "touchstone"}));
  EXPECT_NE(touchstone.find("\n# MHz S DB R 50\n"), std::string::npos);
  const std::string standard =
      design(joined(spec, {"--series", "E96", "--tolerance", "1", "--trials", "20", "--seed", "3",
                           "--plot", "order23.svg"}));
  EXPECT_NE(standard.find("E96 values"), std::string::npos);
  EXPECT_NE(standard.find("Tolerance yield"), std::string::npos);
  EXPECT_TRUE(fs::file_size(dir_.path() / "order23.svg") > 1000);
}

}  // namespace
