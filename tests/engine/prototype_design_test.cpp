#include "engine/prototype_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace filtercalc {
namespace {

using Kind = PrototypeElement::Kind;

using engine_test::simulatedLossDb;

struct Spec {
  int order;
  double rippleDb;
  double k;
};

std::string describe(const Spec& c) {
  std::ostringstream text;
  text << "order " << c.order << ", " << c.rippleDb << " dB, k " << c.k;
  return text.str();
}

TEST(PrototypeDesign, MatchesPublishedCatalogueValues) {
  // R. Saal, E. Ulbrich, On the design of filters by synthesis, IRE Trans.
  // Circuit Theory CT-5 (1958), design C 03 20 21: n = 3, reflection
  // coefficient 20 % (ripple -10 log10(1 - 0.2^2) = 0.1773 dB), k = sin 21
  // degrees. Its values converted to the geometric-mean normalisation; the
  // paper's C2, L2 and C3 carry its hand rounding (the network is
  // symmetric, so C3 equals C1), which it supports to about 3e-5.
  {
    const PrototypeDesign d = designPrototype(3, -10.0 * std::log10(1.0 - 0.2 * 0.2),
                                              std::sin(21.0 * std::numbers::pi / 180.0));
    const std::vector<PrototypeElement>& e = d.ladder.elements;
    ASSERT_EQ(e.size(), 3u);
    const double published[][2] = {{e[0].capacitance, 1.873404},
                                   {e[1].capacitance, 0.154473},
                                   {e[1].inductance, 1.769457},
                                   {e[2].capacitance, 1.873458},
                                   {d.trapSequence[0], 1.912730}};
    for (const auto& v : published) EXPECT_NEAR(v[0] / v[1] - 1.0, 0.0, 3e-5) << v[1];
    EXPECT_NEAR(d.attenuationDb, 36.14, 0.005);  // published to 0.01 dB
  }
  // S. Winder, Analog and Digital Filter Design, 2nd ed., Newnes 2002,
  // Table 2.30 (after L. Baez-Lopez): designs of 0.1 dB ripple with the pass
  // edge at 1 rad/s, by stop edge, order and least stop-band loss, values
  // C1 (L2 C2) C3 (L4 C4) C5 ..., to four or five decimals, each held here to
  // one unit of its last decimal. Scaled by sqrt(k) from the geometric-mean
  // normalisation.
  const struct {
    double stopEdge;
    int order;
    double leastLossDb;
    std::vector<std::string> values;
  } rows[] = {
      {2.5, 3, 30, {"0.9472", "1.0173", "0.1205", "0.9472"}},
      {1.5, 5, 40, {"1.0279", "1.2152", "0.1513", "1.6318", "0.9353", "0.4408", "0.8155"}},
      {2.0, 5, 50, {"1.0876", "1.2932", "0.07317", "1.7938", "1.1433", "0.20038", "0.9772"}},
      {1.2,
       7,
       50,
       {"1.0503", "1.2487", "0.16123", "1.4838", "0.8287", "0.81542", "1.2872", "0.8743", "0.58918",
        "0.7539"}},
  };
  for (const auto& row : rows) {
    const double k = 1.0 / row.stopEdge;
    const PrototypeDesign d = designPrototype(row.order, 0.1, k);
    EXPECT_GE(d.attenuationDb, row.leastLossDb);
    std::vector<double> ours;
    for (const PrototypeElement& e : d.ladder.elements) {
      if (e.kind == Kind::kSeriesTrap) ours.push_back(e.inductance * std::sqrt(k));
      ours.push_back(e.capacitance * std::sqrt(k));
    }
    ASSERT_EQ(ours.size(), row.values.size()) << "order " << row.order;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const std::string& text = row.values[i];
      const double lastDecimal = std::pow(10.0, -double(text.size() - text.find('.') - 1));
      EXPECT_NEAR(ours[i], std::stod(text), lastDecimal)
          << "order " << row.order << ", stop edge " << row.stopEdge << ", value " << i + 1;
    }
  }
}

TEST(PrototypeDesign, SimulatedLadderHasTheTheoreticalRippleAndAttenuation) {
  // Up to order 25, the steep and low-ripple corners among them: every
  // element positive, and the ladder simulated on its own reaches the
  // characteristic function's ripple at its peaks and its attenuation at
  // its dips, exceeds neither anywhere on a dense grid, and follows the
  // theoretical loss everywhere below 200 dB.
  constexpr double kToleranceDb = 1e-6;
  constexpr int kGridPoints = 4000;
  const Spec cases[] = {
      {2, 0.1, 0.5},     {3, 0.05, 0.995}, {4, 1.0, 0.45},      {6, 0.05, 0.99},
      {7, 1.0, 0.995},   {9, 0.001, 0.93}, {11, 3.0, 0.9999},   {12, 0.01, 0.99},
      {15, 0.001, 0.99}, {16, 0.5, 0.3},   {19, 0.01, 0.999},   {21, 0.001, 0.9998},
      {23, 0.05, 0.99},  {24, 0.001, 0.8}, {25, 0.001, 0.9999}, {25, 3.0, 0.6},
  };
  for (const Spec& c : cases) {
    SCOPED_TRACE(describe(c));
    const PrototypeDesign d = designPrototype(c.order, c.rippleDb, c.k);
    const CharacteristicFunction& f = d.function;
    ASSERT_TRUE(isRealisable(d.ladder));
    EXPECT_EQ(d.order, c.order);
    EXPECT_NEAR(largestPassBandLossDb(f), c.rippleDb, 1e-9 * c.rippleDb);
    EXPECT_NEAR(smallestStopBandLossDb(f), d.attenuationDb, 1e-9 * d.attenuationDb);
    for (double w : f.passBandPeaks)
      EXPECT_NEAR(simulatedLossDb(d.ladder, w), c.rippleDb, kToleranceDb) << w;
    for (double w : f.stopBandDips)
      EXPECT_NEAR(simulatedLossDb(d.ladder, w), d.attenuationDb, kToleranceDb) << w;
    double worstPass = 0.0;
    double worstStop = 1e300;
    double worstDeviation = 0.0;
    for (int i = 0; i <= kGridPoints; ++i) {
      // Dense towards the band edges, where the ripples of steep designs crowd.
      const double t = std::sin(0.5 * std::numbers::pi * i / kGridPoints);
      const double pass = simulatedLossDb(d.ladder, f.passEdge * t);
      worstPass = std::max(worstPass, pass);
      worstDeviation = std::max(worstDeviation, std::fabs(pass - lossDb(f, f.passEdge * t)));
      if (t < 1e-3) continue;
      const double w = f.stopEdge / t;
      const double stop = simulatedLossDb(d.ladder, w);
      worstStop = std::min(worstStop, stop);
      if (lossDb(f, w) < 200.0)
        worstDeviation = std::max(worstDeviation, std::fabs(stop - lossDb(f, w)));
    }
    EXPECT_LE(worstPass, c.rippleDb + kToleranceDb);
    EXPECT_GE(worstStop, d.attenuationDb - kToleranceDb);
    EXPECT_LE(worstDeviation, kToleranceDb);
  }
}

TEST(LowestOrder, MeetsTheTypicalSteepLowPassSpecifications) {
  // Low-pass, 0.1 dB ripple, pass edge 10 MHz: 60 dB from 11 MHz and 40 dB
  // from 10.5 MHz; 0.05 dB, 110 dB from 1.01 times the pass edge.
  EXPECT_EQ(lowestOrderReaching(0.1, 10.0 / 11.0, 60.0), 10);
  EXPECT_EQ(lowestOrderReaching(0.1, 10.0 / 10.5, 40.0), 9);
  EXPECT_EQ(lowestOrderReaching(0.05, 1.0 / 1.01, 110.0), 23);
  EXPECT_EQ(designPrototype(23, 0.05, 1.0 / 1.01).order, 23);
  // Beyond order 25: none.
  EXPECT_EQ(lowestOrderReaching(0.001, 0.9999, 200.0), std::nullopt);
  for (int order = kLowestPrototypeOrder; order < kHighestPrototypeOrder; ++order)
    EXPECT_LT(designAttenuationDb(order, 0.1, 0.9), designAttenuationDb(order + 1, 0.1, 0.9))
        << order;
}

TEST(LowestOrder, AgreesWithTheClassicalMinimumOfScipy) {
  // scipy.signal.ellipord gives the minimum order of the classical elliptic
  // function. Odd orders are classical here, so where that minimum is odd
  // the order is the same; the modified even form reaches a little less
  // than the classical one of its order, so where it is even the order may
  // be one higher. Never lower: no function of lower order does it.
  const char* const kScript = R"(
import sys
import scipy.signal
for line in sys.stdin:
    ripple, k, attenuation = map(float, line.split())
    order, _ = scipy.signal.ellipord(1.0, 1.0 / k, ripple, attenuation, analog=True)
    print(order)
)";
  struct Case {
    double rippleDb, k, attenuationDb;
  };
  std::vector<Case> cases;
  std::ostringstream input;
  input.precision(17);
  for (double ripple : {0.001, 0.01, 0.1, 0.5, 1.0, 3.0})
    for (double k : {0.3, 0.6, 0.8, 0.9, 0.95, 0.99, 0.995, 0.999})
      for (double attenuation : {10.0, 40.0, 80.0, 120.0, 200.0}) {
        cases.push_back({ripple, k, attenuation});
        input << ripple << ' ' << k << ' ' << attenuation << '\n';
      }
  const std::optional<std::string> out = engine_test::runScipy(kScript, input.str());
  if (!out) GTEST_SKIP() << engine_test::kNoScipy;
  std::istringstream output(*out);
  int evenCasesOneHigher = 0;
  for (const Case& c : cases) {
    int classical = 0;
    ASSERT_TRUE(output >> classical);
    SCOPED_TRACE(testing::Message() << c.rippleDb << " dB, k " << c.k << ", " << c.attenuationDb
                                    << " dB: classical minimum " << classical);
    const std::optional<int> ours = lowestOrderReaching(c.rippleDb, c.k, c.attenuationDb);
    const int lowest = std::max(classical, kLowestPrototypeOrder);
    if (lowest > kHighestPrototypeOrder) {
      EXPECT_EQ(ours, std::nullopt);
    } else if (lowest % 2 != 0) {
      EXPECT_EQ(ours, lowest);
    } else {
      ASSERT_TRUE(ours.has_value() || lowest == kHighestPrototypeOrder - 1);
      if (ours) {
        EXPECT_TRUE(*ours == lowest || *ours == lowest + 1) << *ours;
        if (*ours == lowest + 1) ++evenCasesOneHigher;
      }
    }
  }
  EXPECT_GT(evenCasesOneHigher, 0) << "the modified even form never cost an order";
}

TEST(PrototypeDesign, UnrealisableCloseToKOfOneAtLowRipple) {
  // The region where the ladders have a non-positive element (see
  // prototype_design.h), on both sides of its edge, and far inside it.
  const struct {
    Spec spec;
    bool realisable;
  } cases[] = {
      {{4, 0.05, 0.915}, true},    {{4, 0.05, 0.925}, false},    {{5, 0.1, 0.955}, true},
      {{5, 0.1, 0.965}, false},    {{7, 0.05, 0.98}, true},      {{7, 0.05, 0.985}, false},
      {{9, 0.001, 0.93}, true},    {{9, 0.001, 0.94}, false},    {{13, 0.001, 0.988}, true},
      {{13, 0.001, 0.992}, false}, {{19, 0.001, 0.999}, true},   {{19, 0.001, 0.9998}, false},
      {{21, 0.001, 0.9998}, true}, {{21, 0.001, 0.9999}, false}, {{4, 0.001, 0.9999}, false},
      {{3, 0.001, 0.9999}, true},  {{25, 0.001, 0.9999}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.spec));
    if (c.realisable) {
      EXPECT_TRUE(isRealisable(designPrototype(c.spec.order, c.spec.rippleDb, c.spec.k).ladder));
      continue;
    }
    try {
      designPrototype(c.spec.order, c.spec.rippleDb, c.spec.k);
      ADD_FAILURE() << "designed";
    } catch (const DesignError& e) {
      EXPECT_EQ(e.reason(), DesignError::Reason::kUnrealisable) << e.what();
      EXPECT_NE(std::string(e.what()).find("no ladder with every element positive"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(PrototypeDesign, ArgumentsOutsideTheDomainAreErrorsNamingThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Spec spec;
    const char* named;
  } cases[] = {
      {{1, 0.1, 0.8}, "order 1"},
      {{26, 0.1, 0.8}, "order 26"},
      {{5, 0.0005, 0.8}, "ripple 0.0005"},
      {{5, 3.5, 0.8}, "ripple 3.5"},
      {{5, nan, 0.8}, "ripple nan"},
      {{5, 0.1, 0.0}, "k 0 "},
      {{5, 0.1, 1.0}, "k 1 "},
      {{5, 0.1, nan}, "k nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    for (int call = 0; call < 2; ++call) {
      try {
        if (call == 0) designPrototype(c.spec.order, c.spec.rippleDb, c.spec.k);
        if (call == 1) designAttenuationDb(c.spec.order, c.spec.rippleDb, c.spec.k);
        ADD_FAILURE() << "accepted";
      } catch (const DesignError& e) {
        EXPECT_EQ(e.reason(), DesignError::Reason::kOutOfRange);
        EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
      }
    }
  }
  // The load of every approximation, and the attenuation the inverse
  // Chebyshev stop band is made from.
  const struct {
    PrototypeSpec spec;
    const char* named;
  } specs[] = {
      {{Approximation::kButterworth, 5, 0.1, 0.8, 0, 0.0}, "load 0 "},
      {{Approximation::kBessel, 5, 0.1, 0.8, 0, -2.0}, "load -2 "},
      {{Approximation::kChebyshev, 5, 0.1, 0.8, 0, 0.0005}, "load 0.0005 "},
      {{Approximation::kLegendre, 5, 0.1, 0.8, 0, 2000.0}, "load 2000 "},
      {{Approximation::kElliptic, 5, 0.1, 0.8, 0, nan}, "load nan"},
      {{Approximation::kInverseChebyshev, 5, 0.1, 0.8, 0.0, 1.0}, "attenuation 0 "},
      {{Approximation::kInverseChebyshev, 5, 0.1, 0.8, nan, 1.0}, "attenuation nan"},
  };
  for (const auto& c : specs) {
    SCOPED_TRACE(c.named);
    try {
      designPrototype(c.spec);
      ADD_FAILURE() << "accepted";
    } catch (const DesignError& e) {
      EXPECT_EQ(e.reason(), DesignError::Reason::kOutOfRange);
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(lowestOrderReaching(Approximation::kBessel, 0.1, 0.8, 40.0, 0.0), DesignError);
  EXPECT_THROW(lowestOrderReaching(0.1, 0.8, 0.0), DesignError);
  EXPECT_THROW(lowestOrderReaching(0.1, 0.8, nan), DesignError);
  EXPECT_THROW(lowestOrderReaching(0.1, 1.5, 40.0), DesignError);
}

}  // namespace
}  // namespace filtercalc
