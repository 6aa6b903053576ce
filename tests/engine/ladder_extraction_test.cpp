#include "engine/ladder_extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/elliptic_function.h"
#include "engine/prototype_design.h"
#include "engine/terminations.h"
#include "engine/trap_order.h"

namespace filtercalc {
namespace {

using Kind = PrototypeElement::Kind;

// p1 < p2 < ... the transmission zeros of f, ascending.
double zero(const CharacteristicFunction& f, int i) {
  return f.transmissionZeros.at(std::size_t(i - 1));
}

TEST(TrapOrder, HighestAtTheEndsLowestInTheMiddleAndMirroredForEvenOrders) {
  // Orders 3 to 7 are the choices the table was made with.
  const struct {
    int order;
    std::vector<int> sequence;  // indices into the ascending zeros
  } cases[] = {
      {3, {1}},
      {4, {1}},
      {5, {2, 1}},
      {6, {1, 2}},
      {7, {3, 1, 2}},
      {8, {2, 1, 3}},
      {9, {4, 2, 1, 3}},
      {10, {3, 1, 2, 4}},
      {11, {5, 3, 1, 2, 4}},
      {25, {12, 10, 8, 6, 4, 2, 1, 3, 5, 7, 9, 11}},
  };
  for (const auto& c : cases) {
    const CharacteristicFunction f = ladderEllipticFunction(c.order, 0.1, 0.9);
    std::vector<double> expected;
    for (int i : c.sequence) expected.push_back(zero(f, i));
    EXPECT_EQ(preferredTrapSequence(f), expected) << "order " << c.order;
  }
}

TEST(LadderExtraction, ElementsInSignalOrderOfEachForm) {
  // Odd: C1, trap, C3, ..., Cn; even: L1, C1, trap, ..., the last C.
  for (int order : {2, 3, 4, 9, 10, 25}) {
    const CharacteristicFunction f = ladderEllipticFunction(order, 0.5, 0.8);
    const ExtractedLadder extracted = extractLadder(f, preferredTrapSequence(f));
    std::vector<Kind> expected;
    if (order % 2 == 0) expected.push_back(Kind::kSeriesInductor);
    for (std::size_t i = 0; i < f.transmissionZeros.size(); ++i)
      expected.insert(expected.end(), {Kind::kShuntCapacitor, Kind::kSeriesTrap});
    expected.push_back(Kind::kShuntCapacitor);
    std::vector<Kind> kinds;
    for (const PrototypeElement& e : extracted.ladder.elements) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, expected) << "order " << order;
    EXPECT_EQ(extracted.ladder.loadOhms, 1.0);
    EXPECT_EQ(extracted.trapSequence, preferredTrapSequence(f));
    EXPECT_TRUE(isRealisable(extracted.ladder)) << "order " << order;
    // Each trap resonates at the zero it was extracted for.
    std::size_t trap = 0;
    for (const PrototypeElement& e : extracted.ladder.elements) {
      if (e.kind == Kind::kSeriesTrap) {
        EXPECT_NEAR(std::sqrt(e.inductance * e.capacitance) * extracted.trapSequence[trap++], 1.0,
                    1e-14);
      }
    }
  }
}

TEST(LadderExtraction, ReversedTrapOrderMirrorsAnOddNetwork) {
  // Between equal terminations an odd-order network and its mirror image
  // have the same response, so taking the zeros in reverse order must give
  // the same elements from the other end, to double precision also at the
  // orders where the extraction loses the most digits.
  for (int order : {5, 7, 17, 25}) {
    const CharacteristicFunction f = classicalEllipticFunction(order, 0.01, 0.9);
    std::vector<double> sequence = preferredTrapSequence(f);
    const std::vector<PrototypeElement> forward = extractLadder(f, sequence).ladder.elements;
    std::reverse(sequence.begin(), sequence.end());
    std::vector<PrototypeElement> backward = extractLadder(f, sequence).ladder.elements;
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(forward.size(), backward.size());
    for (std::size_t i = 0; i < forward.size(); ++i) {
      EXPECT_EQ(forward[i].kind, backward[i].kind);
      if (forward[i].kind != Kind::kShuntCapacitor) {
        EXPECT_NEAR(backward[i].inductance / forward[i].inductance, 1.0, 1e-14)
            << order << " " << i;
      }
      EXPECT_NEAR(backward[i].capacitance / forward[i].capacitance, 1.0, 1e-14)
          << order << " " << i;
    }
  }
}

TEST(LadderExtraction, ChosenPrecisionKeepsItsMarginAtTheWorstDesignsMeasured) {
  // The designs that lost the most bits in the measurement behind
  // extractionBits, each of its order (attenuation up to 250 dB), one far
  // beyond 250 dB, and order 23 at k = 0.99, 0.05 dB: the width chosen
  // leaves at least 20 bits beyond double, against a 1024-bit extraction.
  const struct {
    int order;
    double rippleDb;
    double k;
  } cases[] = {{11, 0.001, 0.2},  {13, 0.001, 0.75}, {19, 0.001, 0.8}, {24, 0.001, 0.8},
               {25, 0.001, 0.85}, {25, 0.001, 0.1},  {23, 0.05, 0.99}};
  for (const auto& c : cases) {
    const CharacteristicFunction f = ladderEllipticFunction(c.order, c.rippleDb, c.k);
    const int bits =
        extractionBits(Approximation::kElliptic, c.order, smallestStopBandLossDb(f),
                                    TerminationClass::kEqual);
    const double lost = extractionLostBits(f, preferredTrapSequence(f), bits);
    EXPECT_GE(bits - 53 - lost, 20.0) << "order " << c.order << ", " << c.rippleDb << " dB, k "
                                      << c.k << ": " << bits << " bits, " << lost << " lost";
    // And the loss is real: 128 bits, ample for order 11, leave order 23
    // fewer bits than double has.
    if (c.order == 23) {
      EXPECT_LT(128 - extractionLostBits(f, preferredTrapSequence(f), 128), 53.0);
    }
  }
}

TEST(LadderExtraction, ChosenPrecisionKeepsItsMarginForEveryApproximationAndLoad) {
  // Among the designs that lose the most of each approximation and
  // terminations in the measurement of ladder_extraction.h: at the width
  // chosen at least 20 bits beyond double, against a 1024-bit extraction.
  const struct {
    PrototypeSpec spec;
    bool split;
  } cases[] = {
      {{Approximation::kButterworth, 25, 0.1, 0.5, 0, 1.0}, false},
      {{Approximation::kChebyshev, 25, 0.001, 0.5, 0, 1.0}, false},
      {{Approximation::kChebyshev, 24, 0.001, 0.5, 0, 0.0}, false},  // into its own 1/r
      {{Approximation::kInverseChebyshev, 25, 0.1, 0.3, 1e9, 1.0}, false},
      {{Approximation::kInverseChebyshev, 25, 0.1, 0.1, 1e9, 100.0}, true},
      {{Approximation::kElliptic, 23, 0.001, 0.5, 0, 1000.0}, false},
      {{Approximation::kElliptic, 23, 0.001, 0.5, 0, 1000.0}, true},
      {{Approximation::kBessel, 25, 0.1, 0.5, 0, 0.001}, false},
      {{Approximation::kLegendre, 25, 0.001, 0.5, 0, 1.0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << approximationName(c.spec.approximation) << " order "
                                    << c.spec.order << ", load " << c.spec.loadOhms
                                    << (c.split ? ", split" : ""));
    PrototypeSpec spec = c.spec;
    if (spec.approximation == Approximation::kChebyshev && spec.order % 2 == 0)
      spec.loadOhms = 1.0 / loadRatioOfMismatch(spec.rippleDb);
    const CharacteristicFunction f = prototypeFunction(spec);
    const LadderTermination termination{spec.loadOhms, c.split};
    const int bits = extractionBits(f, termination);
    ASSERT_GT(bits, 0);
    const double lost = extractionLostBits(f, preferredTrapSequence(f), bits, termination);
    EXPECT_GE(bits - 53 - lost, 20.0) << bits << " bits, " << lost << " lost";
  }
}

TEST(LadderExtraction, SearchFindsASequenceWhereTheGivenOneFails) {
  // Order 9 at 0.001 dB, k = 0.8: taking the zeros in ascending order
  // leaves a negative element, the preferred sequence does not. The search
  // started from the ascending order finds a positive ladder; with a budget
  // of one trap removal it cannot.
  const CharacteristicFunction f = ladderEllipticFunction(9, 0.001, 0.8);
  const std::vector<double> ascending = f.transmissionZeros;
  ASSERT_FALSE(isRealisable(extractLadder(f, ascending).ladder));
  ASSERT_TRUE(isRealisable(extractLadder(f, preferredTrapSequence(f)).ladder));
  const auto found = extractRealisableLadder(f, ascending, 2000);
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(isRealisable(found->ladder));
  EXPECT_NE(found->trapSequence, ascending);
  EXPECT_FALSE(extractRealisableLadder(f, ascending, 1).has_value());
  // The first sequence in the search's order is the preferred one when it
  // works.
  const auto first = extractRealisableLadder(f, preferredTrapSequence(f), 2000);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->trapSequence, preferredTrapSequence(f));
}

TEST(LadderExtraction, RejectsWhatIsNotOneTrapPerTransmissionZero) {
  const CharacteristicFunction f = ladderEllipticFunction(7, 0.1, 0.8);
  std::vector<double> sequence = preferredTrapSequence(f);
  sequence.pop_back();
  EXPECT_THROW(extractLadder(f, sequence), ExtractionError);
  sequence.push_back(sequence.front());
  EXPECT_THROW(extractLadder(f, sequence), ExtractionError);
  EXPECT_THROW(extractLadder(f, preferredTrapSequence(f), {}, 100), ExtractionError);
}

}  // namespace
}  // namespace filtercalc
