// filtercalc-design --topology top-c|mesh, with the real program: a
// published narrow-band design; a table of requirements from 0.5 % to 20 %
// bandwidth whose designs this test simulates itself from the JSON's parts
// (tests/support/json_ladder.h) and ngspice runs from the program's
// netlist; the refusals and the findings; the order beside the ladder's;
// and the practitioners' alignment of --tuned, checked by this test's own
// Monte Carlo with the alignment written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/json_ladder.h"
#include "tests/support/json_reader.h"
#include "tests/support/ngspice.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::exactText;
using testing_support::joined;
using testing_support::JsonLadder;
using testing_support::JsonValue;
using testing_support::megahertz;
using testing_support::RunResult;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

class DesignCoupledForms : public testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& arguments) {
    return testing_support::runDesign(arguments, dir_.path(), 120);
  }
  JsonValue json(const std::vector<std::string>& arguments) {
    const RunResult result = run(joined(arguments, {"--format", "json"}));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    if (result.exitStatus != 0) return JsonValue{};
    return testing_support::parseJson(result.out);
  }
  std::string text(const std::vector<std::string>& arguments) {
    const RunResult result = run(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  }
  testing_support::TemporaryDirectory dir_;
};

// A requirement as a user enters it.
struct Edges {
  double passLow, passHigh, stopLow, stopHigh;  // Hz
};

std::vector<std::string> bandPass(const std::string& approximation, double rippleDb,
                                  double attenuationDb, const Edges& e,
                                  const std::string& topology) {
  return {"bpf",
          "--synthesise",
          "--approximation",
          approximation,
          "--impedance",
          "50",
          "--ripple",
          exactText(rippleDb),
          "--attenuation",
          exactText(attenuationDb),
          "--pass",
          megahertz(e.passLow) + "," + megahertz(e.passHigh),
          "--stop",
          megahertz(e.stopLow) + "," + megahertz(e.stopHigh),
          "--topology",
          topology};
}

// The extremes of this test's simulation of the JSON's ladder on dense
// grids: the pass band uniformly from edge to edge (both included), the
// stop bands geometrically from each stop edge out to a thousandth and a
// thousand times the centre.
struct Sampled {
  double passMax, passMin, stopMin;
};

template <typename Ladder, typename Values>
Sampled sampled(const Ladder& ladder, const Values& values, const Edges& e, int points) {
  Sampled s{-INFINITY, INFINITY, INFINITY};
  for (int i = 0; i <= points; ++i) {
    const double f = e.passLow + (e.passHigh - e.passLow) * i / points;
    const double loss = static_cast<double>(ladder.lossDb(values, f));
    s.passMax = std::max(s.passMax, loss);
    s.passMin = std::min(s.passMin, loss);
  }
  const double centre = std::sqrt(e.passLow * e.passHigh);
  for (int i = 0; i <= points; ++i) {
    const double t = static_cast<double>(i) / points;
    const double below = e.stopLow * std::pow(centre * 1e-3 / e.stopLow, t);
    const double above = e.stopHigh * std::pow(centre * 1e3 / e.stopHigh, t);
    s.stopMin = std::min({s.stopMin, static_cast<double>(ladder.lossDb(values, below)),
                          static_cast<double>(ladder.lossDb(values, above))});
  }
  return s;
}

// The two frequencies at which the band-pass variable (f² - f0²)/(f W) is ±x.
std::pair<double, double> imagesOf(double f0, double w, double x) {
  const double root = std::sqrt(x * x * w * w + 4.0 * f0 * f0);
  return {(root - x * w) / 2.0, (root + x * w) / 2.0};
}

const JsonValue& component(const JsonValue& design, const std::string& name) {
  for (const JsonValue& part : design["components"].elements) {
    if (part["name"].text == name) return part;
  }
  ADD_FAILURE() << "no part " << name;
  return design["components"].elements.front();
}

// ---------------------------------------------------------------------------

// The narrow-band design with the normalised coupling coefficients and
// external Q of A. I. Zverev, Handbook of Filter Synthesis (Wiley, 1967),
// for the 0.1 dB Chebyshev of order 5 normalised to its 3 dB bandwidth
// (q = 1.3010, k12 = 0.7030, k23 = 0.5360), as published worked for a
// 10 MHz centre, a 400 kHz 3 dB bandwidth, 50 ohm and L = 24.4666 nH: the
// shunt capacitors 10.0619, 9.8399 and 9.9091 nF and the couplings
// 291.1272 and 221.9689 pF, to the table's rounding (0.1 %). Entered as a
// user would: the ripple edges of that 3 dB bandwidth and stop edges at
// k = 0.5, --inductance as the sheets print it. The program's uncorrected
// values are the published ones; its corrected design meets the entered
// edges in this test's own simulation.
TEST_F(DesignCoupledForms, PublishedNarrowBandDesign) {
  constexpr double kF0 = 10e6, kBandwidth3Db = 400e3, kInductance = 24.4666e-9;
  // The 3 dB frequency of the Chebyshev over its ripple edge:
  // cosh(acosh(1/eps) / n).
  const double eps = std::sqrt(std::pow(10.0, 0.1 / 10.0) - 1.0);
  const double x3 = std::cosh(std::acosh(1.0 / eps) / 5.0);
  const double k = 0.5;
  const double w = kBandwidth3Db / x3 / std::sqrt(k);
  const auto [passLow, passHigh] = imagesOf(kF0, w, std::sqrt(k));
  const auto [stopLow, stopHigh] = imagesOf(kF0, w, 1.0 / std::sqrt(k));
  const Edges edges{passLow, passHigh, stopLow, stopHigh};
  const JsonValue d = json(joined(bandPass("chebyshev", 0.1, 30.0, edges, "top-c"),
                                  {"--inductance", "24.4666n", "--order", "5"}));
  ASSERT_EQ(d["topology"].text, "top-c");
  const JsonValue& c = d["coupled"];
  EXPECT_TRUE(c["inductanceGiven"].boolean);
  EXPECT_EQ(c["inductanceH"].number(), kInductance);

  // Normalised to the 3 dB bandwidth, to the table's three decimals.
  const double toTable = kF0 / kBandwidth3Db;
  EXPECT_NEAR(c["inputQ"].number() / toTable, 1.3010, 5e-4);
  EXPECT_NEAR(c["outputQ"].number() / toTable, 1.3010, 5e-4);
  const auto& kij = c["couplingCoefficients"].elements;
  ASSERT_EQ(kij.size(), 4u);
  const double published[] = {0.7030, 0.5360, 0.5360, 0.7030};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(kij[i].number() * toTable, published[i], 5e-4);

  const struct {
    const char* name;
    double farads;
  } parts[] = {{"C1", 10.0619e-9},    {"C2", 9.8399e-9},     {"C3", 9.9091e-9},
               {"C4", 9.8399e-9},     {"C5", 10.0619e-9},    {"C12", 291.1272e-12},
               {"C23", 221.9689e-12}, {"C34", 221.9689e-12}, {"C45", 291.1272e-12}};
  for (const auto& p : parts) {
    EXPECT_NEAR(component(d, p.name)["uncorrected"].number(), p.farads, p.farads * 1e-3) << p.name;
  }
  for (const JsonValue& part : d["components"].elements) {
    if (part["type"].text == "inductor") {
      EXPECT_EQ(part["value"].number(), kInductance) << part["name"].text;
    }
  }
  // Uncorrected, the pass band tilts past the ripple; corrected, the loss
  // is the ripple at both pass edges and within it between them, and the
  // stop band holds 30 dB from both stop edges on.
  EXPECT_GT(c["uncorrected"]["passLossDb"].number(), 0.2);
  EXPECT_FALSE(c["uncorrected"]["meets"].boolean);
  const JsonLadder ladder(d, "value");
  EXPECT_NEAR(static_cast<double>(ladder.lossDb(passLow)), 0.1, 1e-7);
  EXPECT_NEAR(static_cast<double>(ladder.lossDb(passHigh)), 0.1, 1e-7);
  const Sampled s = sampled(ladder, ladder.nominal(), edges, 1500);
  EXPECT_LE(s.passMax, 0.1 + 1e-7);
  EXPECT_GE(s.stopMin, 30.0);
  EXPECT_TRUE(d["check"]["exact"]["passMet"].boolean);
  EXPECT_TRUE(d["check"]["exact"]["stopMet"].boolean);
}

// A table of requirements at 10 MHz from 0.5 % to 20 % bandwidth, each
// all-pole approximation, both forms, some into a 150 ohm load: the
// program's design, simulated here from the JSON's parts, holds the
// entered ripple up to both pass edges (reaching it there), loses nothing
// at its best point of the pass band (no mismatch loss into the other
// load) and holds the entered attenuation from both stop edges on; every
// inductor is --inductance; and ngspice, running the program's netlist,
// finds this simulation's losses at the four edges.
TEST_F(DesignCoupledForms, TableOfRequirementsMeetsInAnIndependentSimulation) {
  struct Row {
    double percent;
    const char* load;
    const char* inductance;
    double henries;
  };
  const Row rows[] = {{0.5, "50", "820n", 820e-9},
                      {2.0, "150", "1.5u", 1.5e-6},
                      {5.0, "50", "8.2e-7", 820e-9},
                      {10.0, "150", "1.2u", 1.2e-6},
                      {20.0, "50", "680n", 680e-9}};
  struct Approximate {
    const char* approximation;
    double rippleDb, attenuationDb;
  };
  const Approximate approximations[] = {{"chebyshev", 0.1, 40.0},
                                        {"butterworth", 1.0, 30.0},
                                        {"bessel", 3.0, 8.0},
                                        {"legendre", 0.5, 30.0}};
  const bool spice = testing_support::ngspiceInstalled();
  for (const Row& row : rows) {
    const double p = 10e6 * row.percent / 100.0;
    const Edges e{10e6 - p / 2.0, 10e6 + p / 2.0, 10e6 - p, 10e6 + p};
    for (const Approximate& a : approximations) {
      for (const char* topology : {"top-c", "mesh"}) {
        SCOPED_TRACE(std::to_string(row.percent) + " % " + a.approximation + " " + topology +
                     " into " + row.load + " ohm");
        const std::vector<std::string> request =
            joined(bandPass(a.approximation, a.rippleDb, a.attenuationDb, e, topology),
                   {"--load", row.load, "--inductance", row.inductance});
        const JsonValue d = json(request);
        if (!d.has("components")) continue;
        EXPECT_EQ(d["mismatchDb"].number(), 0.0);
        for (const JsonValue& part : d["components"].elements) {
          EXPECT_GT(part["value"].number(), 0.0) << part["name"].text;
          if (part["type"].text == "inductor") {
            EXPECT_EQ(part["value"].number(), row.henries) << part["name"].text;
          }
        }
        const JsonLadder ladder(d, "value");
        const Sampled s = sampled(ladder, ladder.nominal(), e, 1500);
        EXPECT_LE(s.passMax, a.rippleDb + 1e-6);
        EXPECT_NEAR(static_cast<double>(ladder.lossDb(e.passLow)), a.rippleDb, 1e-6);
        EXPECT_NEAR(static_cast<double>(ladder.lossDb(e.passHigh)), a.rippleDb, 1e-6);
        EXPECT_LT(s.passMin, 1e-3);
        EXPECT_GE(s.stopMin, a.attenuationDb - 1e-6);
        if (!spice) continue;
        for (const auto& [from, to] :
             {std::pair{e.stopLow, e.passLow}, std::pair{e.passHigh, e.stopHigh}}) {
          const RunResult netlist =
              run(joined(request, {"--format", "spice", "--from", megahertz(from), "--to",
                                   megahertz(to), "--points", "3"}));
          ASSERT_EQ(netlist.exitStatus, 0) << netlist.err;
          const std::vector<testing_support::SpiceRow> spiced =
              testing_support::runNgspice(netlist.out);
          ASSERT_EQ(spiced.size(), 3u);
          EXPECT_NEAR(spiced.front().hertz, from, from * 1e-9);
          EXPECT_NEAR(spiced.back().hertz, to, to * 1e-9);
          for (const testing_support::SpiceRow& r : spiced) {
            const double own = static_cast<double>(ladder.lossDb(r.hertz));
            EXPECT_NEAR(r.lossDb, own, 1e-4 + 1e-6 * own) << r.hertz;
          }
        }
      }
    }
  }
  if (!spice) GTEST_SKIP() << "the netlists were not run: " << testing_support::kNgspiceMissing;
}

// What is refused on the command line (one line, status 2), and what no
// form can make (one line, status 1, saying why).
TEST_F(DesignCoupledForms, RefusalsNameWhatIsWrong) {
  const Edges narrow{9.75e6, 10.25e6, 9.2e6, 10.8e6};
  const std::vector<std::string> chebyshev = bandPass("chebyshev", 0.1, 40.0, narrow, "top-c");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      // The approximations with traps: elliptic by default, and named.
      {{"bpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
        "--pass", "9.75,10.25", "--stop", "9.2,10.8", "--topology", "mesh"},
       2,
       "--topology mesh: not with the elliptic approximation (the default of --approximation)"},
      {joined(bandPass("inverse-chebyshev", 0.1, 40.0, narrow, "top-c"), {}), 2,
       "--topology top-c: not with the inverse-chebyshev approximation, whose traps"},
      // The other kinds.
      {{"lpf", "--synthesise", "--approximation", "chebyshev", "--impedance", "50", "--ripple",
        "0.1", "--attenuation", "40", "--pass", "10", "--stop", "12", "--topology", "top-c"},
       2,
       "--topology top-c: only for a bpf (the coupled-resonator forms are band-pass filters), "
       "not an LPF"},
      {{"brf", "--synthesise", "--approximation", "chebyshev", "--impedance", "50", "--ripple",
        "0.1", "--attenuation", "40", "--pass", "9,11", "--stop", "9.5,10.5", "--topology", "mesh"},
       2,
       "--topology mesh: only for a bpf"},
      // The table's designs, and the values and companions of the options.
      {{"bpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass",
        "9.75,10.25", "--stop", "9.2,10.8", "--topology", "top-c"},
       2,
       "--topology top-c: only with --synthesise or --yield (the table's designs are ladders)"},
      {joined(chebyshev, {"--dual"}), 2, "--topology top-c: not with --dual"},
      {{"bpf", "--synthesise", "--approximation", "chebyshev", "--impedance", "50", "--ripple",
        "0.1", "--attenuation", "40", "--pass", "9.75,10.25", "--stop", "9.2,10.8", "--inductance",
        "1u"},
       2,
       "--inductance: only with --topology top-c or mesh"},
      {joined(bandPass("chebyshev", 0.1, 40.0, narrow, "ladder"), {"--inductance", "1u"}), 2,
       "--inductance: only with --topology top-c or mesh"},
      {joined(chebyshev, {"--inductance", "2.2uH"}), 2,
       "--inductance 2.2uH: must be a positive number of henries"},
      {joined(chebyshev, {"--inductance", "-1u"}), 2,
       "--inductance -1u: must be a positive number of henries"},
      {joined(bandPass("chebyshev", 0.1, 40.0, narrow, "pi"), {}), 2,
       "--topology pi: must be ladder, top-c or mesh"},
      // No form: an inductance the end couplings cannot reach, a pass band
      // too wide for the approximation (the widest one named).
      {joined(chebyshev, {"--inductance", "1m"}), 1,
       "no Chebyshev top-C form of order 4 with 1 mH inductors: the end couplings of the top-C "
       "form reach inductances from"},
      {joined(bandPass("chebyshev", 0.1, 40.0, {5e6, 15e6, 3e6, 20e6}, "top-c"), {}), 1,
       "its couplings take more than a resonator's whole capacitance; the widest pass band it "
       "can be made for at 8.66025 MHz is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const RunResult r = run(c.arguments);
    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// The 2 m band in top-C (Chebyshev 0.1 dB, 50 ohm, 144-146 MHz, 40 dB at
// 136 and 154 MHz): its couplings of 0.28 pF are findings, each with the
// inductance that lifts it to 1 pF. Designed with that inductance, the
// program's couplings are 1 pF; with the --inductance the finding
// suggests (rounded down), at least 1 pF and no finding; and both designs
// still meet in this test's simulation.
TEST_F(DesignCoupledForms, SmallCapacitorIsAFindingWithTheInductanceThatLiftsIt) {
  const Edges twoMetre{144e6, 146e6, 136e6, 154e6};
  const std::vector<std::string> request = bandPass("chebyshev", 0.1, 40.0, twoMetre, "top-c");
  const JsonValue d = json(request);
  const auto& small = d["coupled"]["smallCapacitors"].elements;
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small[0]["name"].text, "C12");
  EXPECT_EQ(small[1]["name"].text, "C23");
  EXPECT_NEAR(small[0]["farads"].number(), 0.278e-12, 0.002e-12);
  const double lifting = small[0]["liftingInductanceH"].number();
  EXPECT_NEAR(lifting, 15.25e-9, 0.05e-9);
  EXPECT_LT(lifting, d["coupled"]["inductanceH"].number());
  std::string suggested;
  for (const JsonValue& finding : d["findings"].elements) {
    if (finding.text.rfind("C12 is 278.1", 0) != 0) continue;
    const size_t at = finding.text.find("(--inductance ");
    ASSERT_NE(at, std::string::npos) << finding.text;
    suggested = finding.text.substr(at + 14, finding.text.find(')', at) - at - 14);
  }
  EXPECT_EQ(suggested, "15.25n");
  EXPECT_NE(text(request).find("C12 is 278.137 fF, under 1 pF, too small to build reliably: the "
                               "corrected design lifts it to 1 pF with inductors of 15.25"),
            std::string::npos);

  const JsonValue lifted = json(joined(request, {"--inductance", exactText(lifting)}));
  EXPECT_NEAR(component(lifted, "C12")["value"].number(), 1e-12, 1e-16);
  const JsonValue rounded = json(joined(request, {"--inductance", suggested}));
  EXPECT_TRUE(rounded["coupled"]["smallCapacitors"].elements.empty());
  for (const JsonValue* design : {&lifted, &rounded}) {
    for (const JsonValue& part : (*design)["components"].elements) {
      if (part["type"].text == "capacitor") {
        EXPECT_GE(part["value"].number(), 1e-12 * (1.0 - 1e-9)) << part["name"].text;
      }
    }
    const JsonLadder ladder(*design, "value");
    const Sampled s = sampled(ladder, ladder.nominal(), twoMetre, 1500);
    EXPECT_LE(s.passMax, 0.1 + 1e-6);
    EXPECT_GE(s.stopMin, 40.0);
  }
}

// The order beside the ladder's, and the uncorrected figures beside the
// corrected ones. At 1 % (9.95-10.05 MHz, stop 9.8/10.2 MHz) the form takes
// the even Chebyshev order 4, which a ladder between equal terminations
// cannot have (it needs 5); at 40 % (8-12 MHz, stop 6/14 MHz) top-C needs
// one more than the ladder's 7, its slower side above the centre missing
// at 7, mesh not (it falls faster there).
TEST_F(DesignCoupledForms, TheOrderIsTheFormsOwnAndNamedBesideTheLaddersOrder) {
  const Edges narrow{9.95e6, 10.05e6, 9.8e6, 10.2e6};
  const JsonValue even = json(bandPass("chebyshev", 0.1, 40.0, narrow, "top-c"));
  EXPECT_EQ(even["order"].number(), 4);
  EXPECT_EQ(even["coupled"]["ladderOrder"].number(), 5);
  EXPECT_NE(text(bandPass("chebyshev", 0.1, 40.0, narrow, "mesh"))
                .find("  One fewer than the band-pass ladder's 5: an even Chebyshev order"),
            std::string::npos);
  const Edges wide{8e6, 12e6, 6e6, 14e6};
  const JsonValue more = json(bandPass("chebyshev", 0.1, 40.0, wide, "top-c"));
  EXPECT_EQ(more["order"].number(), 8);
  EXPECT_EQ(more["coupled"]["ladderOrder"].number(), 7);
  ASSERT_TRUE(more["coupled"].has("orderBelow"));
  EXPECT_LT(more["coupled"]["orderBelow"]["stopLossDb"].number(), 40.0);
  EXPECT_GT(more["coupled"]["orderBelow"]["stopLossHz"].number(), 12e6);
  EXPECT_NE(text(bandPass("chebyshev", 0.1, 40.0, wide, "top-c"))
                .find("  One more than the band-pass ladder's 7: the form is not symmetric"),
            std::string::npos);
  // The uncorrected form misses the ripple, and the corrected one's edges
  // are the check's.
  const JsonValue& c = more["coupled"];
  EXPECT_GT(c["uncorrected"]["passLossDb"].number(), 1.0);
  EXPECT_NEAR(c["corrected"]["passLossDb"].number(), more["check"]["exact"]["passLossDb"].number(),
              1e-9);
  for (const JsonValue& edge : more["check"]["edges"].elements) {
    EXPECT_EQ(c["corrected"]["edgeLossDb"][edge["name"].text].number(),
              edge["exactLossDb"].number());
  }
  const JsonValue mesh = json(bandPass("chebyshev", 0.1, 40.0, wide, "mesh"));
  EXPECT_EQ(mesh["order"].number(), 7);
}

// The Touchstone file and the plot of a coupled form (Legendre, mesh,
// 5 %): the file's S21 is this test's simulation of the JSON's parts at
// each of its frequencies (both ports 50 ohm, as the terminations), and
// the picture names the form.
TEST_F(DesignCoupledForms, TouchstoneAndPlotDescribeTheForm) {
  const Edges e{9.75e6, 10.25e6, 9.2e6, 10.8e6};
  const std::vector<std::string> request = bandPass("legendre", 0.5, 30.0, e, "mesh");
  const JsonValue d = json(request);
  const JsonLadder ladder(d, "value");
  std::istringstream file(text(joined(
      request, {"--format", "touchstone", "--from", "9.2", "--to", "10.8", "--points", "9"})));
  int rows = 0;
  for (std::string row; std::getline(file, row);) {
    if (row.empty() || row[0] == '!' || row[0] == '#') continue;
    std::istringstream fields(row);
    double megahertz = 0.0, s11 = 0.0, s11Angle = 0.0, s21 = 0.0;
    fields >> megahertz >> s11 >> s11Angle >> s21;
    EXPECT_NEAR(-s21, static_cast<double>(ladder.lossDb(megahertz * 1e6)), 1e-6) << row;
    ++rows;
  }
  EXPECT_EQ(rows, 9);
  const RunResult plotted = run(joined(request, {"--plot", "plot.svg"}));
  ASSERT_EQ(plotted.exitStatus, 0) << plotted.err;
  const std::string svg = testing_support::readFile(dir_.path() / "plot.svg");
  EXPECT_NE(svg.find("(synthesised, mesh coupled resonators)"), std::string::npos);
}

// Real parts: Cohn's classical estimate of the loss at the centre,
// 4.343 sum(g) / (w Qu) dB with 1/Qu = 1/Q_L + 1/Q_C (S. B. Cohn,
// Dissipation loss in multiple-coupled-resonator filters, Proc. IRE 47,
// 1959), computed here from the JSON's g and w, is the program's, and lies
// within a tenth of the simulated loss at this narrow band (5 %).
TEST_F(DesignCoupledForms, FiniteQGivesCohnsEstimateBesideTheSimulatedLoss) {
  const Edges e{9.75e6, 10.25e6, 9.2e6, 10.8e6};
  for (const char* topology : {"top-c", "mesh"}) {
    SCOPED_TRACE(topology);
    const JsonValue d = json(joined(bandPass("chebyshev", 0.1, 40.0, e, topology),
                                    {"--q-inductor", "100", "--q-capacitor", "1000"}));
    const JsonValue& c = d["coupled"];
    double sum = 0.0;
    for (const JsonValue& g : c["g"].elements) sum += g.number();
    const double qu = 1.0 / (1.0 / 100.0 + 1.0 / 1000.0);
    EXPECT_NEAR(c["resonatorQ"].number(), qu, 1e-6 * qu);
    const double cohn = 4.343 * sum / (c["fractionalBandwidth"].number() * qu);
    EXPECT_NEAR(c["classicalCentreLossDb"].number(), cohn, 1e-6 * cohn);
    const double simulated = d["check"]["exact"]["referenceLossDb"].number();
    EXPECT_NEAR(cohn, simulated, 0.1 * simulated);
  }
}

// ---------------------------------------------------------------------------
// --tuned: the practitioners' alignment (M. Dishal, Alignment and adjustment
// of synchronously tuned multiple-resonant-circuit filters, Proc. IRE 39,
// 1951): each top-C resonator's own capacitor trimmed until its node, the
// neighbours' nodes shorted to ground, resonates at the resonator's target.
// There the node sees L, C, the couplings to the neighbours (now to
// ground) and at an end the series capacitor C01 into the termination R:
//     w C + w (C(i-1)i + Ci(i+1)) - 1 / (w L) + Im 1 / (R + 1 / (j w C01)) = 0,
// linear in C. Written out here from the JSON's names, apart from the
// program's alignment.

struct TopC {
  int order;
  std::vector<size_t> l, c, k;  // Li, Ci, C(i)(i+1), in nominal()'s order
  size_t input, output;         // C01, C(n)(n+1)
  double rs, rl;
};

template <typename Ladder>
TopC topCOf(const JsonValue& d, const Ladder& ladder) {
  TopC t;
  t.order = static_cast<int>(d["order"].number());
  for (int i = 1; i <= t.order; ++i) {
    t.l.push_back(ladder.indexOf("L" + std::to_string(i)));
    t.c.push_back(ladder.indexOf("C" + std::to_string(i)));
    if (i < t.order) t.k.push_back(ladder.indexOf("C" + std::to_string(i) + std::to_string(i + 1)));
  }
  t.input = ladder.indexOf("C01");
  t.output = ladder.indexOf("C" + std::to_string(t.order) + std::to_string(t.order + 1));
  t.rs = d["terminations"]["source"]["ohms"].number();
  t.rl = d["terminations"]["load"]["ohms"].number();
  return t;
}

std::vector<double> aligned(const TopC& t, std::vector<double> v,
                            const std::vector<double>& targets) {
  for (int i = 0; i < t.order; ++i) {
    const double w = kTwoPi * targets[static_cast<size_t>(i)];
    double couplings = 0.0;
    if (i > 0) couplings += v[t.k[static_cast<size_t>(i - 1)]];
    if (i + 1 < t.order) couplings += v[t.k[static_cast<size_t>(i)]];
    const auto end = [w](double c, double r) {
      const double x = 1.0 / (w * c);
      return x / (r * r + x * x);  // Im 1 / (r - j x)
    };
    double b = 1.0 / (w * v[t.l[static_cast<size_t>(i)]]) - w * couplings;
    if (i == 0) b -= end(v[t.input], t.rs);
    if (i + 1 == t.order) b -= end(v[t.output], t.rl);
    v[t.c[static_cast<size_t>(i)]] = b / w;
  }
  return v;
}

// Designed for a yield of 90 % of tuned builds with parts within 1 % (2 %
// bandwidth, Chebyshev 0.1 dB, top-C): the program's tuned yield is far
// above its untuned one, and so is this test's, from its own draws, its own
// alignment and its own simulation, each within a few points of the
// program's. The exact design's targets are its own alignment.
TEST_F(DesignCoupledForms, TunedMeansTheAlignmentAndRestoresBuilds) {
  const Edges e{9.9e6, 10.1e6, 9.7e6, 10.3e6};
  std::vector<std::string> request = bandPass("chebyshev", 0.1, 40.0, e, "top-c");
  request[1] = "--yield";
  request.insert(request.begin() + 2, "90");
  const JsonValue d =
      json(joined(request, {"--tolerance", "1", "--tuned", "--seed", "11", "--trials", "2000"}));
  const JsonValue& y = d["yield"];
  const double programDrawn = y["yieldPercent"].number();
  const double programTuned = y["tuned"]["yieldPercent"].number();
  EXPECT_GE(programTuned, 85.0);
  EXPECT_LE(programDrawn, 30.0);

  const testing_support::BasicJsonLadder<double> ladder(d, "value");
  const TopC t = topCOf(d, ladder);
  std::vector<double> targets;
  for (const auto& r : ladder.resonators()) targets.push_back(r.targetHertz);
  ASSERT_EQ(targets.size(), static_cast<size_t>(t.order));
  // The exact values are aligned at their targets already (to the JSON's
  // nine digits of the targets, which move a capacitor by about 1e-9).
  const std::vector<double> exact = ladder.nominal();
  const std::vector<double> again = aligned(t, exact, targets);
  for (size_t i : t.c) EXPECT_NEAR(again[i], exact[i], exact[i] * 1e-8);

  std::mt19937_64 draws(20240611);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  constexpr int kBuilds = 400;
  int drawnMet = 0, tunedMet = 0;
  const auto meets = [&](const std::vector<double>& v) {
    const Sampled s = sampled(ladder, v, e, 200);
    return s.passMax <= 0.1 + 1e-3 && s.stopMin >= 40.0 - 1e-3;
  };
  for (int b = 0; b < kBuilds; ++b) {
    std::vector<double> v = exact;
    for (double& value : v) value *= 1.0 + 0.01 * unit(draws);
    drawnMet += meets(v);
    tunedMet += meets(aligned(t, v, targets));
  }
  const double ownDrawn = 100.0 * drawnMet / kBuilds, ownTuned = 100.0 * tunedMet / kBuilds;
  EXPECT_GE(ownTuned, ownDrawn + 50.0);
  EXPECT_NEAR(ownTuned, programTuned, 8.0);
  EXPECT_NEAR(ownDrawn, programDrawn, 8.0);
}

// --series with the alignment (mesh, 5 %, Butterworth 1 dB, 1 uH): the
// resonators are listed at their alignment frequencies, the exact design's
// at its targets, where each pair's own resonance 1/(2 pi sqrt(L C))
// (computed here) lies well away from them: tuning a pair on its own would
// detune the filter. The E24 circuit misses the ripple by 5 dB; tuned by
// the alignment, the couplings' rounding is all that is left, a tenth of a
// dB.
TEST_F(DesignCoupledForms, StandardPartsAreTunedByTheAlignment) {
  const Edges e{9.75e6, 10.25e6, 9.2e6, 10.8e6};
  const JsonValue d = json(joined(bandPass("butterworth", 1.0, 30.0, e, "mesh"),
                                  {"--series", "E24", "--inductance", "1u"}));
  for (const JsonValue& r : d["resonators"].elements) {
    SCOPED_TRACE(r["name"].text);
    const double target = r["targetHz"].number();
    EXPECT_NEAR(r["exactHz"].number(), target, 1e-6);
    EXPECT_EQ(r["connection"].text, "series");
    const double own =
        1.0 / (kTwoPi * std::sqrt(component(d, r["inductor"].text)["value"].number() *
                                  component(d, r["capacitor"].text)["value"].number()));
    EXPECT_GT(std::fabs(own / target - 1.0), 0.01);
  }
  const JsonValue& tuning = d["tuning"];
  EXPECT_TRUE(tuning["needed"].boolean);
  EXPECT_GT(d["check"]["standard"]["passLossDb"].number(), 5.0);
  EXPECT_LT(tuning["tuned"]["passLossDb"].number(), 1.2);
  EXPECT_TRUE(tuning["tuned"]["stopMet"].boolean);
  EXPECT_NE(d["coupled"]["tuning"].text.find("Dishal's alignment"), std::string::npos);
}

}  // namespace
