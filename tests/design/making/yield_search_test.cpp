// Design for yield (--yield), with the real program. The design it returns
// is judged by a Monte Carlo of this test's own: its own draws of the
// returned parts, its own simulation of the ladder the JSON lists
// (tests/support/json_ladder.h) and its own scan of the entered bands,
// against the entered requirement. Its yield must reach the one asked for,
// less three standard errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <map>
#include <cmath>
#include <random>
#include <regex>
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
using testing_support::RunResult;

class DesignYieldSearch : public testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& arguments) {
    return testing_support::runDesign(arguments, dir_.path(), 120);
  }
  JsonValue design(const std::vector<std::string>& arguments) {
    const RunResult result = run(joined(arguments, {"--format", "json"}));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return testing_support::parseJson(result.out);
  }
  testing_support::TemporaryDirectory dir_;
};

// The requirement as the JSON gives it, and the bands it names.
struct Requirement {
  double rippleDb, guaranteeDb;
  std::vector<std::pair<double, double>> pass, stop;  // Hz; open ends closed far out
};

Requirement requirementOf(const JsonValue& json) {
  const JsonValue& e = json["edgesHz"];
  const auto at = [&](const char* name) { return e[name].number(); };
  Requirement r{json["rippleDb"].number(), json["guaranteeDb"].number(), {}, {}};
  const std::string kind = json["kind"].text;
  if (kind == "LPF") {
    r.pass = {{at("cutoutFrequency") / 100, at("cutoutFrequency")}};
    r.stop = {{at("bottomFrequency"), at("bottomFrequency") * 100}};
  } else if (kind == "HPF") {
    r.pass = {{at("cutoutFrequency"), at("cutoutFrequency") * 100}};
    r.stop = {{at("bottomFrequency") / 100, at("bottomFrequency")}};
  } else if (kind == "BPF") {
    r.pass = {{at("cutoutMinusU"), at("cutoutPlusU")}};
    r.stop = {{at("bottomMinusL") / 10, at("bottomMinusL")}, {at("bottomPlusL"), at("bottomPlusL") * 10}};
  }
  return r;
}

// The extreme of a loss over a band: a geometric grid, the best point
// refined by golden-section search between its neighbours.
template <typename Loss>
double bandExtreme(const Loss& loss, std::pair<double, double> band, bool largest) {
  constexpr int kPoints = 1200;
  const auto better = [largest](double a, double b) { return largest ? a > b : a < b; };
  const double ratio = std::pow(band.second / band.first, 1.0 / kPoints);
  int best = 0;
  double bestLoss = loss(band.first);
  for (int i = 1; i <= kPoints; ++i) {
    const double l = loss(band.first * std::pow(ratio, i));
    if (better(l, bestLoss)) bestLoss = l, best = i;
  }
  double a = band.first * std::pow(ratio, std::max(best - 1, 0));
  double b = band.first * std::pow(ratio, std::min(best + 1, kPoints));
  for (int step = 0; step < 50; ++step) {
    const double p = b - 0.618 * (b - a), q = a + 0.618 * (b - a);
    (better(loss(p), loss(q)) ? b : a) = better(loss(p), loss(q)) ? q : p;
  }
  return largest ? std::max(bestLoss, loss((a + b) / 2)) : std::min(bestLoss, loss((a + b) / 2));
}

double extreme(const testing_support::JsonLadder& ladder, const std::vector<long double>& values,
               std::pair<double, double> band, bool largest) {
  return bandExtreme(
      [&](double f) { return static_cast<double>(ladder.lossDb(values, f)); }, band, largest);
}

// This test's Monte Carlo: `trials` builds, every part uniform within
// +-tolerance of its value (the standard one with --series), with the
// pairs' capacitors trimmed to their targets when `tuned`.
double independentYield(const JsonValue& json, double tolerancePercent, int trials, bool tuned) {
  const Requirement q = requirementOf(json);
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> deviation(-tolerancePercent / 100,
                                                   tolerancePercent / 100);
  const testing_support::JsonLadder ladder(json, "value");
  int met = 0;
  for (int t = 0; t < trials; ++t) {
    std::vector<long double> values = ladder.nominal();
    for (long double& value : values) value *= 1 + deviation(random);
    if (tuned) {
      // The capacitor set so that the pair resonates at its target, the
      // inductor as drawn.
      for (const testing_support::JsonLadder::Resonator& pair : ladder.resonators()) {
        const double omega = 2 * M_PI * pair.targetHertz;
        values[pair.capacitor] = 1 / (omega * omega * values[pair.inductor]);
      }
    }
    bool ok = true;
    for (const auto& band : q.pass) {
      ok = ok && extreme(ladder, values, band, true) <= q.rippleDb + 1e-3;
    }
    for (const auto& band : q.stop) {
      ok = ok && extreme(ladder, values, band, false) >= q.guaranteeDb - 1e-3;
    }
    met += ok;
  }
  return 100.0 * met / trials;
}

void expectYieldReached(const JsonValue& json, double asked, double tolerancePercent,
                        bool tuned) {
  constexpr int kTrials = 400;
  const double ours = independentYield(json, tolerancePercent, kTrials, tuned);
  const double p = asked / 100.0;
  const double standardError = 100.0 * std::sqrt(p * (1 - p) / kTrials);
  // The program's own final figure, from draws the search never saw.
  const JsonValue& figures = tuned ? json["yield"]["tuned"] : json["yield"];
  EXPECT_GE(ours, asked - 3 * standardError) << "the program said " << figures["yieldPercent"].number();
  EXPECT_GE(figures["yieldPercent"].number(), asked - 3 * standardError);
}

const std::vector<std::string> kTypicalLpf =
    testing_support::designArguments(testing_support::requirementsNamed("LPF typical"));
const std::vector<std::string> kTypicalBpf =
    testing_support::designArguments(testing_support::requirementsNamed("BPF typical"));

TEST_F(DesignYieldSearch, TheTypicalLowPassFilterAtTwoPercentReachesNinetyPercent) {
  const JsonValue json =
      design(joined(kTypicalLpf, {"--yield", "90", "--tolerance", "2", "--seed", "1"}));
  // The search went up from the order that meets the requirement exactly.
  const auto& orders = json["yieldSearch"]["orders"].elements;
  ASSERT_FALSE(orders.empty());
  EXPECT_EQ(orders.back()["order"].number(), json["order"].number());
  for (size_t i = 0; i + 1 < orders.size(); ++i) EXPECT_LT(orders[i]["yieldPercent"].number(), 90);
  // The margins: a smaller ripple, a larger k, the attenuation reached.
  EXPECT_LT(json["yieldSearch"]["designRippleDb"].number(), 0.1);
  EXPECT_GE(json["yieldSearch"]["designK"].number(), json["yieldSearch"]["enteredK"].number());
  EXPECT_GE(json["yieldSearch"]["designAttenuationDb"].number(), 40);
  EXPECT_GE(json["yieldSearch"]["designEdgesHz"]["cutoutFrequency"].number(), 10e6);
  EXPECT_LE(json["yieldSearch"]["designEdgesHz"]["bottomFrequency"].number(), 12e6);
  expectYieldReached(json, 90, 2, false);
}

TEST_F(DesignYieldSearch, AHighPassFilterAtFivePercent) {
  const JsonValue json = design({"hpf", "--impedance", "75", "--ripple", "0.5", "--attenuation",
                                 "45", "--pass", "54", "--stop", "40", "--yield", "90",
                                 "--tolerance", "5", "--seed", "2"});
  expectYieldReached(json, 90, 5, false);
}

TEST_F(DesignYieldSearch, ATunedBandPassFilter) {
  const JsonValue json =
      design(joined(kTypicalBpf, {"--yield", "90", "--tolerance", "2", "--tuned", "--seed", "3"}));
  expectYieldReached(json, 90, 2, true);
}

TEST_F(DesignYieldSearch, TheSameSeedGivesTheSameDesign) {
  const std::vector<std::string> a =
      joined(kTypicalLpf, {"--yield", "95", "--tolerance", "1", "--seed", "7", "--format", "csv"});
  const RunResult first = run(a);
  const RunResult second = run(joined(a, {"--jobs", "3"}));
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.out, second.out);
}

// The fresh estimate of the chosen design can end below P, where the
// search's own estimate only just reached it: the text says so exactly then.
// The typical LPF with tuned 5 % parts reaches 90 % at order 7 by a hair, so
// across a few seeds the fresh figure falls on both sides of it.
TEST_F(DesignYieldSearch, AFreshEstimateBelowTheTargetIsSaid) {
  bool sawShort = false, sawReached = false;
  for (const char* seed : {"4", "5", "6", "7"}) {
    SCOPED_TRACE(seed);
    const RunResult text =
        run(joined(kTypicalLpf, {"--yield", "90", "--tolerance", "5", "--tuned", "--seed", seed}));
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    // The fresh estimate of the tuned builds: the first yield after "Tuned:".
    std::smatch tuned;
    ASSERT_TRUE(std::regex_search(
        text.out, tuned,
        std::regex(R"(\nTuned: [^\n]*\n  Yield: [0-9.]+ % \(([0-9]+) of ([0-9]+) trials meet )")))
        << text.out;
    const bool shortOfTarget = std::stol(tuned[1]) * 100 < 90 * std::stol(tuned[2]);
    (shortOfTarget ? sawShort : sawReached) = true;
    EXPECT_EQ(text.out.find("Short of the 90 % asked for") != std::string::npos, shortOfTarget)
        << text.out;
  }
  EXPECT_TRUE(sawShort);
  EXPECT_TRUE(sawReached);
}

// A search that finds nothing says where it stopped and why, on one line,
// and writes nothing. Parts of 5 % give the typical LPF 90 % of builds at
// no order: the yield rises to a best and falls again as more parts stray,
// and the search stops three orders past the best. Inductors of Q 100 leave
// its pass band no flatness of 0.1 dB at all: not one build meets it, and
// the search gives up after the two lowest orders, their grids of 500
// trials a candidate not refined.
TEST_F(DesignYieldSearch, AFailedSearchSaysWhereItStoppedAndWhy) {
  const RunResult stalled =
      run(joined(kTypicalLpf, {"--yield", "90", "--tolerance", "5", "--seed", "1"}));
  EXPECT_EQ(stalled.exitStatus, 1);
  EXPECT_EQ(stalled.out, "");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      stalled.err, m,
      std::regex("filtercalc-design: error: no design reaches a yield of 90 %: the search "
                 "stopped after order (\\d+), as the 3 orders after order (\\d+) brought "
                 "nothing better than its ([0-9.]+) % in the search \\(more parts only add more "
                 "to go wrong\\)\n")))
      << stalled.err;
  EXPECT_EQ(std::stoi(m[1]), std::stoi(m[2]) + 3);
  EXPECT_LT(std::stoi(m[1]), 25);
  EXPECT_LT(std::stod(m[3]), 90.0);

  // The lowest order that reaches the requirement, where the search starts.
  const int lowest = static_cast<int>(
      design(joined(kTypicalLpf, {"--synthesise"}))["lowestRealisableOrder"].number());
  const RunResult fruitless = run(joined(
      kTypicalLpf, {"--yield", "90", "--tolerance", "5", "--seed", "1", "--q-inductor", "100"}));
  EXPECT_EQ(fruitless.exitStatus, 1);
  EXPECT_EQ(fruitless.out, "");
  ASSERT_TRUE(std::regex_match(
      fruitless.err, m,
      std::regex("filtercalc-design: error: no design reaches a yield of 90 %: the search gave "
                 "up after order (\\d+), as no build of any candidate of orders (\\d+) and "
                 "(\\d+) met the requirement \\(at order (\\d+) the ripple was met in 0 and "
                 "the guarantee in \\d+ of 500 trials\\); parts of a smaller tolerance or a "
                 "higher Q, or a looser requirement, are needed\n")))
      << fruitless.err;
  EXPECT_EQ(std::stoi(m[2]), lowest);
  EXPECT_EQ(std::stoi(m[3]), lowest + 1);
  EXPECT_EQ(std::stoi(m[1]), lowest + 1);
  EXPECT_EQ(std::stoi(m[4]), lowest + 1);
}

// The circuit of listed parts the JSON gives (listedCircuit), simulated by
// this test: every component lossy by its own Q at its own frequency (a
// series resistance 2 pi f L / Q, a parallel conductance 2 pi f C / Q, from
// the value drawn), the parasitic elements lossless and as listed.
class ListedLadder {
 public:
  explicit ListedLadder(const JsonValue& json)
      : source_(json["terminations"]["source"]["ohms"].number()),
        load_(json["terminations"]["load"]["ohms"].number()) {
    const JsonValue& built = json["listedCircuit"];
    for (const JsonValue& part : built["components"].elements) {
      index_[part["name"].text] = parts_.size();
      const bool component = part["role"].text == "component";
      parts_.push_back({part["type"].text == "inductor", part["value"].number(),
                        component ? part["tolerancePercent"].number() / 100 : 0.0,
                        component ? part["q"].number() : 0.0,
                        component ? part["qAtHz"].number() : 0.0});
    }
    for (const JsonValue& branch : built["branches"].elements) {
      branches_.push_back({branch["placement"].text == "series", legsOf(branch["legs"])});
    }
  }

  // A build: each component within its own tolerance, uniformly.
  std::vector<double> drawn(std::mt19937_64& random) const {
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> values;
    for (const Part& p : parts_) values.push_back(p.value * (1 + p.tolerance * unit(random)));
    return values;
  }

  double lossDb(const std::vector<double>& values, double hertz) const {
    const double w = 2 * M_PI * hertz;
    std::complex<double> a = 1, b = 0, c = 0, d = 1;
    for (const Branch& branch : branches_) {
      const std::complex<double> y = sideBySide(branch.legs, values, w);
      if (branch.series) {
        b += a / y, d += c / y;
      } else {
        a += b * y, c += d * y;
      }
    }
    const std::complex<double> delta = a * load_ + b + c * source_ * load_ + d * source_;
    return 20 * std::log10(std::abs(delta) / (2 * std::sqrt(source_ * load_)));
  }

 private:
  struct Part {
    bool inductor;
    double value, tolerance, q, qAtHertz;
  };
  struct Entry {
    size_t part;
    std::vector<std::vector<Entry>> legs;
  };
  static constexpr size_t kLegs = static_cast<size_t>(-1);
  struct Branch {
    bool series;
    std::vector<std::vector<Entry>> legs;
  };

  std::vector<std::vector<Entry>> legsOf(const JsonValue& legs) const {
    std::vector<std::vector<Entry>> resolved;
    for (const JsonValue& leg : legs.elements) {
      std::vector<Entry>& entries = resolved.emplace_back();
      for (const JsonValue& entry : leg.elements) {
        entries.push_back(entry.type == JsonValue::Type::kArray ? Entry{kLegs, legsOf(entry)}
                                                                : Entry{index_.at(entry.text), {}});
      }
    }
    return resolved;
  }

  std::complex<double> impedance(size_t i, double value, double w) const {
    const Part& p = parts_[i];
    const double loss = p.q > 0 ? 2 * M_PI * p.qAtHertz * value / p.q : 0.0;
    if (p.inductor) return {loss, w * value};
    return 1.0 / std::complex<double>(loss, w * value);
  }

  std::complex<double> sideBySide(const std::vector<std::vector<Entry>>& legs,
                                  const std::vector<double>& values, double w) const {
    std::complex<double> y = 0;
    for (const std::vector<Entry>& leg : legs) {
      std::complex<double> z = 0;
      for (const Entry& entry : leg) {
        z += entry.part == kLegs ? 1.0 / sideBySide(entry.legs, values, w)
                                 : impedance(entry.part, values[entry.part], w);
      }
      y += 1.0 / z;
    }
    return y;
  }

  double source_, load_;
  std::map<std::string, size_t> index_;
  std::vector<Part> parts_;
  std::vector<Branch> branches_;
};

// The extreme over a band of a build, as extreme() above takes it.
double listedExtreme(const ListedLadder& ladder, const std::vector<double>& values,
                     std::pair<double, double> band, bool largest) {
  return bandExtreme([&](double f) { return ladder.lossDb(values, f); }, band, largest);
}

// With a parts list, --yield needs no --tolerance: the search rounds every
// candidate to the list and draws each part within its own. This test's
// own Monte Carlo of the returned listed parts (lossy, so the pass band is
// judged by its flatness) must reach the yield asked for.
TEST_F(DesignYieldSearch, BuildsOfListedPartsReachTheYield) {
  testing_support::writeFile(dir_.path() / "fine.csv",
                             "type,value,tolerance,q,q_at_mhz,name,min,max\n"
                             "L,E96,1,1000,10,coils,10n,100u\n"
                             "C,E96,1,2000,10,capacitors,1p,100n\n");
  const JsonValue json =
      design(joined(kTypicalLpf, {"--yield", "80", "--parts", "fine.csv", "--seed", "1"}));
  EXPECT_EQ(json["partsList"]["name"].text, "fine.csv");
  EXPECT_EQ(json["yield"]["tolerances"].text, "listed");
  EXPECT_EQ(json["yield"]["around"].text, "listed");
  const Requirement q = requirementOf(json);
  const ListedLadder ladder(json);
  std::mt19937_64 random(20270101);
  constexpr int kTrials = 300;
  int met = 0;
  for (int t = 0; t < kTrials; ++t) {
    const std::vector<double> values = ladder.drawn(random);
    bool ok = true;
    for (const auto& band : q.pass) {
      const double flatness = listedExtreme(ladder, values, band, true) -
                              listedExtreme(ladder, values, band, false);
      ok = ok && flatness <= q.rippleDb + 1e-3;
    }
    for (const auto& band : q.stop) {
      ok = ok && listedExtreme(ladder, values, band, false) >= q.guaranteeDb - 1e-3;
    }
    met += ok;
  }
  const double ours = 100.0 * met / kTrials;
  const double standardError = 100.0 * std::sqrt(0.8 * 0.2 / kTrials);
  EXPECT_GE(ours, 80 - 3 * standardError) << "the program said " << json["yield"]["yieldPercent"].number();
  EXPECT_GE(json["yield"]["yieldPercent"].number(), 80 - 3 * standardError);
}

}  // namespace
