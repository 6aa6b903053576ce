// Predistorted prototypes: a published design; the lossy ladder, simulated
// here apart from the engine and from circuit_response, against the
// approximation's loss; the floor against the closed forms of the poles;
// the terminations; and the correction of unequal dissipation.
#include "engine/predistortion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "circuit/circuit_response.h"
#include "engine/characteristic_function.h"
#include "design/making/dissipation_correction.h"
#include "design/making/lossy_prototype.h"
#include "engine/terminations.h"
#include "tests/engine/engine_test_support.h"

namespace filtercalc {
namespace {

using A = Approximation;
using Complex = std::complex<double>;
using Kind = PrototypeElement::Kind;

// The test's own simulation of an all-pole prototype ladder with
// dissipation, between a 1 ohm source and its load, and a resistor in
// series with the load (seriesOhms) or across it (shuntOhms) where one is
// given: the chain matrix at s = jw of each element's immittance, for the
// shift L (s + dL), C (s + dC), or the inverse shift L / (1/s + dL),
// C / (1/s + dC); the transducer loss into the load.
struct Losses {
  double inductors = 0.0;
  double capacitors = 0.0;
  DissipationForm form = DissipationForm::kShift;
  double seriesOhms = 0.0;
  double shuntOhms = 0.0;
};

double lossyLossDb(const PrototypeLadder& ladder, double omega, const Losses& losses,
                   double loadOhms) {
  const Complex s(0.0, omega);
  const auto immittance = [&](double value, double d) {
    return losses.form == DissipationForm::kShift ? value * (s + d) : value / (1.0 / s + d);
  };
  Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
  const auto series = [&](Complex z) { b += a * z, d += c * z; };
  const auto shunt = [&](Complex y) { a += b * y, c += d * y; };
  for (const PrototypeElement& e : ladder.elements) {
    if (e.kind == Kind::kShuntCapacitor)
      shunt(immittance(e.capacitance, losses.capacitors));
    else
      series(immittance(e.inductance, losses.inductors));
  }
  if (losses.seriesOhms > 0.0) series(losses.seriesOhms);
  if (losses.shuntOhms > 0.0) shunt(1.0 / losses.shuntOhms);
  const double rl = loadOhms;
  return 10.0 * std::log10(std::norm(a + b / rl + c + d / rl) * rl / 4.0);
}

double lossyLossDb(const PrototypeLadder& ladder, double omega, const Losses& losses) {
  return lossyLossDb(ladder, omega, losses, ladder.loadOhms);
}

PredistortionSpec specOf(A a, int order, double rippleDb, double k, double load = 1.0,
                         DissipationForm form = DissipationForm::kShift) {
  PredistortionSpec s;
  s.prototype.approximation = a;
  s.prototype.order = order;
  s.prototype.rippleDb = rippleDb;
  s.prototype.k = k;
  s.prototype.loadOhms = load;
  s.form = form;
  return s;
}

// The pass band's frequencies: evenly spaced up to the edge, with the
// target's peaks and its reflection zeros on the axis, where an exact
// shape has its extremes.
std::vector<double> passBand(const CharacteristicFunction& target) {
  std::vector<double> w{1e-9 * target.passEdge};
  for (int i = 1; i <= 400; ++i) w.push_back(target.passEdge * i / 400.0);
  w.insert(w.end(), target.passBandPeaks.begin(), target.passBandPeaks.end());
  w.insert(w.end(), target.reflectionZeros.begin(), target.reflectionZeros.end());
  return w;
}

double flatnessDb(const std::vector<double>& omegas, const auto& loss) {
  double largest = -1e300, smallest = 1e300;
  for (double w : omegas) {
    largest = std::max(largest, loss(w));
    smallest = std::min(smallest, loss(w));
  }
  return largest - smallest;
}

TEST(Predistortion, ReproducesZverevsButterworthOfOrderThreeAtQ20) {
  // A. I. Zverev, Handbook of Filter Synthesis, Wiley 1967, the
  // predistorted Butterworth design of order 3 for the normalised unloaded
  // Q qo = 20: q1 = 0.8041, q3 = 1.4156, k12 = 0.7687, k23 = 0.6582,
  // insertion loss 0.958 dB. Its coupled-resonator q and k are those of
  // the low-pass prototype normalised to the 3 dB frequency, d = 1/qo: the
  // end resonators' q include their own dissipation, 1/q1 = 1/g1 + d and
  // 1/q3 = 1/(g3 r) + d, and k12 = 1/sqrt(g1 g2), k23 = 1/sqrt(g2 g3).
  // The engine's Butterworth function at 3 dB has its 3.0103 dB point at
  // w3 = passEdge eps^(-1/3); the prototype scaled to w3 = 1.
  const double qo = 20.0;
  PredistortionSpec spec = specOf(A::kButterworth, 3, 3.0, 0.5);
  const double eps = std::sqrt(std::pow(10.0, 0.3) - 1.0);
  const double w3 = std::sqrt(0.5) * std::pow(eps, -1.0 / 3.0);
  spec.dissipation = w3 / qo;
  spec.load = PredistortedLoad::kOwn;
  const PredistortedDesign d = designPredistorted(spec);
  const std::vector<PrototypeElement>& e = d.ladder.elements;
  ASSERT_EQ(e.size(), 3u);
  const double g1 = e[0].capacitance * w3, g2 = e[1].inductance * w3, g3 = e[2].capacitance * w3;
  EXPECT_NEAR(1.0 / (1.0 / g1 + 1.0 / qo), 0.8041, 5e-5);
  EXPECT_NEAR(1.0 / (1.0 / (g3 * d.ladder.loadOhms) + 1.0 / qo), 1.4156, 5e-5);
  EXPECT_NEAR(1.0 / std::sqrt(g1 * g2), 0.7687, 5e-5);
  EXPECT_NEAR(1.0 / std::sqrt(g2 * g3), 0.6582, 5e-5);
  // The insertion loss at DC into the ladder's own load.
  EXPECT_NEAR(d.shapeLossDb, 0.958, 5e-4);
  EXPECT_NEAR(lossyLossDb(d.ladder, 1e-9, {spec.dissipation, spec.dissipation}), 0.958, 5e-4);
  // Between equal terminations: r0 - 1 in series with the load.
  ASSERT_TRUE(d.matching.has_value());
  EXPECT_TRUE(d.matching->series);
  EXPECT_NEAR(d.matching->ohms, d.ladder.loadOhms - 1.0, 1e-12);
}

TEST(Predistortion, LossyLadderHasTheApproximationsShapeUpToTheFloor) {
  // Every all-pole approximation, orders 2 to 9, from a ten-thousandth of
  // the floor to within 2e-6 of it, in both forms: the lossy ladder
  // simulated here has the approximation's loss over its loss at DC, to
  // 1e-6 dB (relatively above 10 dB) from a tenth of the pass edge to ten
  // times the stop edge; the flatness is the ripple, and circuit_response
  // (lossyShape) finds the same.
  for (A a : {A::kButterworth, A::kChebyshev, A::kBessel, A::kLegendre})
    for (int order = 2; order <= 9; ++order)
      for (double fraction : {1e-4, 0.1, 0.5, 0.9, 0.999, 1.0 - 2e-6})
        for (DissipationForm form : {DissipationForm::kShift, DissipationForm::kInverseShift}) {
          PredistortionSpec spec = specOf(a, order, order % 2 == 0 ? 1.0 : 0.1, 0.5, 1.0, form);
          spec.dissipation = dissipationFloor(spec.prototype, form) * fraction;
          SCOPED_TRACE(engine_test::describe(spec.prototype) + ", " + std::to_string(fraction) +
                       " of the floor, " +
                       (form == DissipationForm::kShift ? "shift" : "inverse shift"));
          const PredistortedDesign d = designPredistorted(spec);
          const Losses losses{spec.dissipation, spec.dissipation, form};
          const double dc = 1e-9 * d.target.passEdge;
          const double atDc = lossyLossDb(d.ladder, dc, losses);
          // The inverse shift's n zeros at -1/d (predistortion.h).
          const auto expected = [&](double w) {
            const double zeros =
                form == DissipationForm::kInverseShift
                    ? 10.0 * order * std::log10(1.0 + std::pow(spec.dissipation * w, 2))
                    : 0.0;
            return lossDb(d.target, w) - lossDb(d.target, 0.0) - zeros;
          };
          double worst = 0.0;
          for (int i = 0; i <= 200; ++i) {
            const double w = 0.1 * d.target.passEdge *
                             std::pow(100.0 * d.target.stopEdge / d.target.passEdge, i / 200.0);
            const double want = expected(w);
            worst = std::max(worst, std::fabs(lossyLossDb(d.ladder, w, losses) - atDc - want) /
                                        std::max(1.0, want / 10.0));
          }
          EXPECT_LT(worst, 1e-6);
          EXPECT_NEAR(atDc, d.shapeLossDb + lossDb(d.target, 0.0), 1e-6 * std::max(1.0, atDc));
          if (form == DissipationForm::kShift) {
            const double flatness = flatnessDb(
                passBand(d.target), [&](double w) { return lossyLossDb(d.ladder, w, losses); });
            EXPECT_NEAR(flatness, spec.prototype.rippleDb, 1e-6);
            const LossyShape shape =
                lossyShape(d.target, d.ladder, form, {losses.inductors, losses.capacitors});
            EXPECT_NEAR(shape.flatnessDb, flatness, 1e-6);
            EXPECT_NEAR(shape.referenceLossDb, atDc, 1e-6 * std::max(1.0, atDc));
            EXPECT_TRUE(meetsTargetShape(shape, 1e-6));
          }
        }
}

TEST(Predistortion, FloorIsTheLeastDistanceOfAPoleFromTheAxis) {
  // Closed forms of the poles (L. Weinberg, Network Analysis and
  // Synthesis, McGraw-Hill 1962, ch. 11): Butterworth at the radius
  // passEdge eps^(-1/n), the nearest to the axis at the angle pi/(2n) from
  // it; Chebyshev -passEdge sinh(v) sin((2i - 1) pi / (2n)) +
  // j passEdge cosh(v) cos(...), v = asinh(1/eps) / n. The inverse shift's
  // floor is min |Re 1/p|.
  for (int order : {2, 3, 5, 8, 13, 25})
    for (double ripple : {0.01, 0.1, 1.0}) {
      const double edge = std::sqrt(0.7);
      const double eps = engine_test::epsilonOf(ripple);
      const double t = std::numbers::pi / (2.0 * order);
      PrototypeSpec butterworth = specOf(A::kButterworth, order, ripple, 0.7).prototype;
      const double radius = edge * std::pow(eps, -1.0 / order);
      EXPECT_NEAR(dissipationFloor(butterworth, DissipationForm::kShift), radius * std::sin(t),
                  1e-12 * radius);
      EXPECT_NEAR(dissipationFloor(butterworth, DissipationForm::kInverseShift),
                  std::sin(t) / radius, 1e-12 / radius);
      const double v = std::asinh(1.0 / eps) / order;
      PrototypeSpec chebyshev = specOf(A::kChebyshev, order, ripple, 0.7).prototype;
      EXPECT_NEAR(dissipationFloor(chebyshev, DissipationForm::kShift),
                  edge * std::sinh(v) * std::sin(t), 1e-12 * edge);
      double inverse = 1e300;
      for (int i = 1; i <= order; ++i) {
        const double angle = (2 * i - 1) * t;
        const Complex p(-edge * std::sinh(v) * std::sin(angle),
                        edge * std::cosh(v) * std::cos(angle));
        inverse = std::min(inverse, std::fabs((1.0 / p).real()));
      }
      EXPECT_NEAR(dissipationFloor(chebyshev, DissipationForm::kInverseShift), inverse,
                  1e-12 * inverse);
    }
}

TEST(Predistortion, DissipationAtOrBeyondTheFloorIsRefusedNamingIt) {
  for (A a : {A::kButterworth, A::kChebyshev, A::kBessel, A::kLegendre}) {
    PredistortionSpec spec = specOf(a, 5, 0.1, 0.6);
    const double floor = dissipationFloor(spec.prototype, DissipationForm::kShift);
    spec.dissipation = floor * (1.0 - 2.0 * kFloorMargin);
    EXPECT_NO_THROW(designPredistorted(spec));
    for (double fraction : {1.0 - 0.5 * kFloorMargin, 1.0, 1.5}) {
      spec.dissipation = floor * fraction;
      try {
        designPredistorted(spec);
        ADD_FAILURE() << approximationName(a) << " at " << fraction << " of the floor";
      } catch (const DesignError& e) {
        EXPECT_EQ(e.reason(), DesignError::Reason::kUnrealisable);
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", floor);
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
      }
    }
  }
  // No predistortion for the approximations with traps, nor without
  // dissipation.
  for (A a : {A::kElliptic, A::kInverseChebyshev}) {
    PredistortionSpec spec = specOf(a, 5, 0.1, 0.6);
    spec.prototype.attenuationDb = 40.0;
    spec.dissipation = 0.01;
    try {
      designPredistorted(spec);
      ADD_FAILURE() << approximationName(a);
    } catch (const DesignError& e) {
      EXPECT_EQ(e.reason(), DesignError::Reason::kOutOfRange);
    }
  }
  PredistortionSpec spec = specOf(A::kChebyshev, 5, 0.1, 0.6);
  for (double d : {0.0, -0.01, 1e-12}) {
    spec.dissipation = d;
    try {
      designPredistorted(spec);
      ADD_FAILURE() << d;
    } catch (const DesignError& e) {
      EXPECT_EQ(e.reason(), DesignError::Reason::kOutOfRange);
    }
  }
}

TEST(Predistortion, TerminationsFollowTheRule) {
  // Chebyshev order 5, 0.1 dB, at half the floor: its peak lies inside the
  // pass band, so the own load r0 is above 1 ohm. Entered loads: equal
  // (the own load and a series resistor r0 - 1), 0.5 (between 1/r0 and 1:
  // the ladder into 1/r0 and a resistor across the load), farther than r0
  // both ways (the ladder into the load itself, the scale smaller by the
  // mismatch), and the own load asked for always. The ladder with its
  // resistor, simulated here, loses the target's loss plus flatLossDb.
  PredistortionSpec base = specOf(A::kChebyshev, 5, 0.1, 0.6);
  base.dissipation = 0.5 * dissipationFloor(base.prototype, DissipationForm::kShift);
  const PredistortedDesign own = designPredistorted(base);
  const double r0 = own.ownLoadOhms;
  ASSERT_GT(r0, 1.5);
  ASSERT_LT(r0, 10.0);
  // r0 is the mismatch of the lossless ladder at DC.
  EXPECT_NEAR(engine_test::mismatchDb(r0), lossDb(own.function, 0.0), 1e-9);
  const struct {
    double load;
    PredistortedLoad rule;
    double ladderLoad;  // 0: the entered one
    bool seriesResistor;
    bool resistor;
  } cases[] = {
      {1.0, PredistortedLoad::kEntered, r0, true, true},
      {0.5, PredistortedLoad::kEntered, 1.0 / r0, false, true},
      {1.2, PredistortedLoad::kEntered, r0, true, true},
      {20.0, PredistortedLoad::kEntered, 0.0, false, false},
      {0.05, PredistortedLoad::kEntered, 0.0, false, false},
      {20.0, PredistortedLoad::kOwn, r0, false, true},
      {0.05, PredistortedLoad::kOwn, 1.0 / r0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("load " + std::to_string(c.load) +
                 (c.rule == PredistortedLoad::kOwn ? ", own" : ", entered"));
    PredistortionSpec spec = base;
    spec.prototype.loadOhms = c.load;
    spec.load = c.rule;
    const PredistortedDesign d = designPredistorted(spec);
    const double ladderLoad = c.ladderLoad == 0.0 ? c.load : c.ladderLoad;
    EXPECT_NEAR(d.ladder.loadOhms, ladderLoad, 1e-9 * ladderLoad);
    ASSERT_EQ(d.matching.has_value(), c.resistor);
    Losses losses{spec.dissipation, spec.dissipation};
    if (c.resistor) {
      EXPECT_EQ(d.matching->series, c.seriesResistor);
      // The least loss of a resistive network that shows the ladder its
      // load (terminations.h).
      EXPECT_NEAR(d.matching->lossDb, 10.0 * std::fabs(std::log10(ladderLoad / c.load)), 1e-12);
      (c.seriesResistor ? losses.seriesOhms : losses.shuntOhms) = d.matching->ohms;
    } else {
      // The smaller scale costs the mismatch of the entered load over the
      // own one.
      EXPECT_NEAR(d.shapeLossDb,
                  own.shapeLossDb + engine_test::mismatchDb(c.load) - engine_test::mismatchDb(r0),
                  1e-9);
    }
    for (double w : {1e-9, 0.3, 0.7, 0.77, 1.0, 1.5}) {
      const double want = lossDb(d.target, w) + d.flatLossDb;
      EXPECT_NEAR(lossyLossDb(d.ladder, w, losses, c.load), want, 1e-8 * std::max(1.0, want))
          << "at " << w;
    }
  }
}

TEST(Predistortion, PeakAtDcGivesALadderBetweenEqualTerminations) {
  // The Bessel function loses from DC on fast enough that, lightly
  // predistorted, its moved modes still peak at DC: |T(0)| = 1, the own
  // load 1 ohm, a reflection zero at DC, and no resistor.
  PredistortionSpec spec = specOf(A::kBessel, 3, 0.5, 0.5);
  spec.dissipation = 0.05 * dissipationFloor(spec.prototype, DissipationForm::kShift);
  const PredistortedDesign d = designPredistorted(spec);
  EXPECT_EQ(d.function.dcZeroOrder, 1);
  EXPECT_NEAR(d.ownLoadOhms, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(d.ladder.loadOhms, 1.0);
  EXPECT_FALSE(d.matching.has_value());
  const Losses losses{spec.dissipation, spec.dissipation};
  for (double w : {1e-9, 0.5, 1.0, 2.0})
    EXPECT_NEAR(lossyLossDb(d.ladder, w, losses), lossDb(d.target, w) + d.flatLossDb, 1e-9);
}

TEST(Predistortion, PartQualityLawIsTheUniformDissipation) {
  // circuit_response's law, a series 2 pi f_q L / Q and a parallel
  // 2 pi f_q C / Q at f_q = 1 / (2 pi) Hz and Q = 1/d, is the prototype
  // with d L and d C (and, in the high-pass circuit, the inverse shift),
  // each part with its own d.
  PredistortionSpec spec = specOf(A::kLegendre, 6, 0.2, 0.5);
  spec.dissipation = 0.3 * dissipationFloor(spec.prototype, DissipationForm::kShift);
  const PredistortedDesign d = designPredistorted(spec);
  for (DissipationForm form : {DissipationForm::kShift, DissipationForm::kInverseShift}) {
    const PrototypeDissipation parts{0.03, 0.011};
    const LadderCircuit circuit = lossyPrototypeCircuit(d.ladder, form, parts);
    const LadderResponse response(circuit, circuit.values());
    for (double w : {0.01, 0.4, 0.7, 0.9, 3.0}) {
      const double here = lossyLossDb(d.ladder, w, {parts.inductors, parts.capacitors, form});
      EXPECT_NEAR(response.lossDb(lossyPrototypeHertz(w, form)), here, 1e-9 * std::max(1.0, here))
          << "at " << w;
    }
  }
}

TEST(Predistortion, CorrectionForUnequalDissipationRestoresTheShape) {
  // The inductors' d twice to ten times the capacitors': the predistortion
  // of the mean misses the ripple; the corrected ladder, its load moved
  // with its values, has the approximation's shape, simulated here, over
  // the pass band and up to twice the stop edge. And the inverse shift's
  // zeros at -1/d, which no predistortion moves, corrected with equal d.
  const struct {
    A approximation;
    int order;
    double floorFraction;
    double ratio;  // d_L / d_C
    DissipationForm form;
  } cases[] = {
      {A::kChebyshev, 5, 0.4, 4.0, DissipationForm::kShift},
      {A::kChebyshev, 8, 0.2, 10.0, DissipationForm::kShift},
      {A::kButterworth, 3, 0.4, 10.0, DissipationForm::kShift},
      {A::kLegendre, 7, 0.4, 2.0, DissipationForm::kShift},
      {A::kBessel, 4, 0.4, 4.0, DissipationForm::kShift},
      {A::kChebyshev, 9, 0.7, 1.0, DissipationForm::kInverseShift},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(approximationName(c.approximation)) + " order " +
                 std::to_string(c.order) + ", dL/dC " + std::to_string(c.ratio));
    PredistortionSpec spec = specOf(c.approximation, c.order, 0.1, 0.7, 1.0, c.form);
    const double mean = c.floorFraction * dissipationFloor(spec.prototype, c.form);
    const PrototypeDissipation parts{2.0 * mean * c.ratio / (1.0 + c.ratio),
                                     2.0 * mean / (1.0 + c.ratio)};
    spec.dissipation = meanDissipation(parts);
    const PredistortedDesign d = designPredistorted(spec);
    const Losses losses{parts.inductors, parts.capacitors, c.form};
    const auto flatness = [&](const PrototypeLadder& l) {
      return flatnessDb(passBand(d.target), [&](double w) { return lossyLossDb(l, w, losses); });
    };
    EXPECT_GT(flatness(d.ladder), 0.1 + (c.ratio == 1.0 ? 0.001 : 0.02));
    const CorrectedLadder corrected = correctedForDissipation(d, parts);
    EXPECT_TRUE(corrected.converged) << corrected.residualDb;
    // Exact at the nodes, so everywhere for the shift: the loss and the
    // target's are polynomials of degree n in w^2. The inverse shift's
    // loss has the zeros' factor as well: exact at the nodes only, within
    // 5e-4 dB between them here, and shallower in the stop band.
    const bool inverse = c.form == DissipationForm::kInverseShift;
    const double tolerance = inverse ? 5e-4 : 1e-4;
    EXPECT_NEAR(flatness(corrected.ladder), 0.1, tolerance);
    const double atDc = lossyLossDb(corrected.ladder, 1e-9, losses);
    for (int i = 1; i <= 40; ++i) {
      const double w = (inverse ? 1.0 : 2.0) * d.target.stopEdge * i / 40.0;
      const double want = lossDb(d.target, w) - lossDb(d.target, 0.0);
      const double got = lossyLossDb(corrected.ladder, w, losses) - atDc;
      if (w <= d.target.passEdge)
        EXPECT_NEAR(got, want, tolerance) << "at " << w;
      else if (!inverse)
        EXPECT_NEAR(got, want, 1e-3 * std::max(1.0, want)) << "at " << w;
      else
        EXPECT_GT(got, want - 10.0 * c.order * std::log10(1.0 + std::pow(mean * w, 2)))
            << "at " << w;
    }
    EXPECT_NEAR(atDc, corrected.flatLossDb + lossDb(d.target, 0.0), 1e-4);
  }
}

TEST(Terminations, MatchingResistorShowsTheLadderItsLoad) {
  // In series above the load, across it below; the loss is the power the
  // resistor takes.
  const MatchingResistor up = matchingResistor(3.0, 1.0);
  EXPECT_TRUE(up.series);
  EXPECT_DOUBLE_EQ(up.ohms, 2.0);
  EXPECT_NEAR(up.lossDb, 10.0 * std::log10(3.0), 1e-12);
  const MatchingResistor down = matchingResistor(0.25, 1.0);
  EXPECT_FALSE(down.series);
  EXPECT_NEAR(1.0 / (1.0 / down.ohms + 1.0), 0.25, 1e-15);
  EXPECT_NEAR(down.lossDb, 10.0 * std::log10(4.0), 1e-12);
}

}  // namespace
}  // namespace filtercalc
