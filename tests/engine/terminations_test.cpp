// Designs between a 1 ohm source and a load of r ohm: the tests' own
// simulation of each ladder into its load against the same approximation's
// loss between equal terminations plus the flat mismatch loss, computed
// here; the even Chebyshev orders, which take only their own load ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/characteristic_function.h"
#include "engine/prototype_design.h"
#include "tests/engine/engine_test_support.h"

namespace filtercalc {
namespace {

using engine_test::describe;
using engine_test::mismatchDb;
using engine_test::ownRatio;
using engine_test::simulatedLossDb;
using engine_test::worstDeviationDb;
using Kind = PrototypeElement::Kind;
using A = Approximation;

// The form of the ladder: odd orders shunt C at both ends; even ones from
// a series L into a load above 1 ohm, turned round (shunt C first, series L
// last) into one below.
void expectForm(const PrototypeDesign& d) {
  const std::vector<PrototypeElement>& e = d.ladder.elements;
  ASSERT_FALSE(e.empty());
  if (d.order % 2 != 0) {
    EXPECT_EQ(e.front().kind, Kind::kShuntCapacitor);
    EXPECT_EQ(e.back().kind, Kind::kShuntCapacitor);
  } else if (d.ladder.loadOhms >= 1.0) {
    EXPECT_EQ(e.front().kind, Kind::kSeriesInductor);
    EXPECT_EQ(e.back().kind, Kind::kShuntCapacitor);
  } else {
    EXPECT_EQ(e.front().kind, Kind::kShuntCapacitor);
    EXPECT_EQ(e.back().kind, Kind::kSeriesInductor);
  }
}

TEST(Terminations, LossIsThePrototypeLossPlusTheFlatMismatchLoss) {
  // Over four decades about the pass edge, to 1e-6 dB (relatively above
  // 10 dB), where the loss stays below 250 dB. Among them an odd elliptic
  // ladder that has a negative element with F1's zeros all on the right and
  // none split (order 3, 0.01 dB, k 0.7, into 2 ohm).
  const PrototypeSpec cases[] = {
      {A::kElliptic, 3, 0.01, 0.7, 0, 2.0},
      {A::kElliptic, 5, 0.1, 0.5, 0, 0.3},
      {A::kElliptic, 6, 0.5, 0.6, 0, 3.0},
      {A::kElliptic, 6, 0.5, 0.6, 0, 0.3},
      {A::kElliptic, 11, 0.1, 0.4, 0, 4.0},
      {A::kChebyshev, 5, 0.5, 0.5, 0, 0.1},
      {A::kChebyshev, 7, 0.1, 0.7, 0, 10.0},
      {A::kChebyshev, 5, 0.5, 0.5, 0, ownRatio(0.5)},
      {A::kInverseChebyshev, 7, 0.1, 0.5, 50, 2.0},
      {A::kInverseChebyshev, 8, 0.5, 0.5, 1e9, 0.5},
      {A::kButterworth, 4, 1.0, 0.5, 0, 0.5},
      {A::kButterworth, 25, 0.1, 0.5, 0, 1000.0},
      {A::kBessel, 6, 3.0, 0.5, 0, 0.25},
      {A::kBessel, 7, 0.5, 0.5, 0, 4.0},
      {A::kLegendre, 5, 0.1, 0.5, 0, 2.0},
      {A::kLegendre, 8, 1.0, 0.5, 0, 0.2},
      {A::kLegendre, 25, 0.01, 0.5, 0, 0.001},
  };
  for (const PrototypeSpec& c : cases) {
    SCOPED_TRACE(describe(c));
    const PrototypeDesign d = designPrototype(c);
    PrototypeSpec equal = c;
    equal.loadOhms = 1.0;
    const CharacteristicFunction alone = prototypeFunction(equal);
    ASSERT_TRUE(isRealisable(d.ladder));
    EXPECT_EQ(d.ladder.loadOhms, c.loadOhms);
    EXPECT_NEAR(d.mismatchDb, mismatchDb(c.loadOhms), 1e-12 * mismatchDb(c.loadOhms));
    expectForm(d);
    const double worst = worstDeviationDb(
        d, [&](double w) { return lossDb(alone, w) + mismatchDb(c.loadOhms); });
    EXPECT_LE(worst, 1e-6);
    // The theory the callers verify against says the same.
    EXPECT_NEAR(largestPassBandLossDb(d.function),
                largestPassBandLossDb(alone) + mismatchDb(c.loadOhms), 1e-9);
  }
}

TEST(Terminations, EvenChebyshevTakesOnlyItsOwnLoadRatio) {
  // Its ripple at DC is the mismatch loss of the ratio (sqrt(1 + eps^2) +
  // eps)^2 or its inverse: there, and only there (within 1e-6), it is
  // realised, with no flat loss of its own; elsewhere refused in one line
  // that names both ratios to 7 digits.
  const double ripple = 0.5, own = ownRatio(ripple);
  char ratios[64];
  std::snprintf(ratios, sizeof ratios, "%.7g or %.7g", own, 1.0 / own);
  for (double load : {1.0, 3.0, 0.2, own * 1.00001}) {
    SCOPED_TRACE(load);
    try {
      designPrototype({A::kChebyshev, 4, ripple, 0.5, 0, load});
      ADD_FAILURE() << "designed";
    } catch (const DesignError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.reason(), DesignError::Reason::kUnrealisable);
      EXPECT_NE(what.find(ratios), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos);
    }
  }
  for (double load : {own * (1.0 + 5e-7), 1.0 / own, own}) {
    SCOPED_TRACE(load);
    const PrototypeDesign d = designPrototype({A::kChebyshev, 6, ripple, 0.5, 0, load});
    EXPECT_EQ(d.ladder.loadOhms, load);
    EXPECT_EQ(d.mismatchDb, 0.0);
    EXPECT_NEAR(d.rippleDb, ripple, 1e-5);
    expectForm(d);
    // The loss at DC is the load's mismatch, and the ripple the function's.
    EXPECT_NEAR(simulatedLossDb(d.ladder, 0.0), mismatchDb(load), 1e-9);
    EXPECT_NEAR(largestPassBandLossDb(d.function), mismatchDb(load), 1e-9);
  }
  // The odd orders take any load, with its flat loss.
  EXPECT_NEAR(designPrototype({A::kChebyshev, 5, ripple, 0.5, 0, own}).mismatchDb, ripple, 1e-9);
}

TEST(Terminations, EveryOrderOfEveryApproximationIsRealisedOrRefusedCleanly) {
  // 0.1 dB, k = 0.5, inside the region where the ladders with traps have
  // every element positive, into 1, 2 and 0.5 ohm: every ladder has its
  // order's elements in its form, all positive, and the simulated loss of
  // its function at the band edges; the even Chebyshev ones are refused.
  for (Approximation a : kApproximations)
    for (int order = kLowestPrototypeOrder; order <= kHighestPrototypeOrder; ++order)
      for (double load : {1.0, 2.0, 0.5}) {
        const PrototypeSpec spec{a, order, 0.1, 0.5, 1e9, load};
        SCOPED_TRACE(describe(spec));
        if (a == A::kChebyshev && order % 2 == 0) {
          EXPECT_THROW(designPrototype(spec), DesignError);
          continue;
        }
        const PrototypeDesign d = designPrototype(spec);
        ASSERT_TRUE(isRealisable(d.ladder));
        expectForm(d);
        std::size_t elements = 0;
        for (const PrototypeElement& e : d.ladder.elements)
          elements += e.kind == Kind::kSeriesTrap ? 2 : 1;
        EXPECT_EQ(elements, std::size_t(order) + d.trapSequence.size());
        const CharacteristicFunction& f = d.function;
        EXPECT_NEAR(simulatedLossDb(d.ladder, f.passEdge), largestPassBandLossDb(f), 1e-7);
        const double stop = lossDb(f, f.stopEdge);
        if (stop < 200.0) {
          EXPECT_NEAR(simulatedLossDb(d.ladder, f.stopEdge), stop, 1e-7 * std::max(1.0, stop));
        }
      }
}

}  // namespace
}  // namespace filtercalc
