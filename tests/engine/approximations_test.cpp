// The approximations other than elliptic, and every approximation between
// unequal terminations: each ladder simulated by the tests' own chain
// matrix against the closed form of its approximation, scipy's Bessel
// polynomial, numpy's Legendre series, scipy's minimum orders and published
// element values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bessel_function.h"
#include "engine/characteristic_function.h"
#include "engine/legendre_function.h"
#include "engine/prototype_design.h"
#include "tests/engine/engine_test_support.h"

namespace filtercalc {
namespace {

using engine_test::describe;
using engine_test::epsilonOf;
using engine_test::ownRatio;
using engine_test::simulatedLossDb;
using engine_test::worstDeviationDb;
using Kind = PrototypeElement::Kind;
using A = Approximation;

constexpr double kPi = std::numbers::pi;
constexpr double kDeepest = 1e9;  // an inverse Chebyshev stop band as deep as the ripple allows

double dbOf(double k2) { return 10.0 * std::log10(1.0 + k2); }

// T_n(x) for any real x, the tests' own.
double chebyshevT(int n, double x) {
  if (std::fabs(x) <= 1.0) return std::cos(n * std::acos(x));
  const double t = std::cosh(n * std::acosh(std::fabs(x)));
  return x < 0.0 && n % 2 != 0 ? -t : t;
}

PrototypeSpec spec(A a, int order, double rippleDb, double k, double loadOhms = 1.0,
                   double attenuationDb = kDeepest) {
  return {a, order, rippleDb, k, attenuationDb, loadOhms};
}

TEST(Approximations, SimulatedLaddersHaveTheLossOfTheirClosedForms) {
  // Butterworth 1 + eps^2 x^2n, Chebyshev 1 + eps^2 T_n(x)^2, x = w/wp, and
  // inverse Chebyshev 1 + delta^2 / T_n(ws/w)^2; the even inverse
  // Chebyshev in its modified form, the classical function of stop edge 1
  // at v(w)^2 = a w^2 / (1 + b w^2), b = k / (pm^2 - 1), a = b pm^2,
  // pm = 1 / cos((n - 1) pi / 2n). The even Chebyshev orders between their
  // own terminations, which add no flat loss.
  constexpr double kToleranceDb = 1e-6;
  const PrototypeSpec cases[] = {
      spec(A::kButterworth, 2, 3.0, 0.5),       spec(A::kButterworth, 7, 0.1, 0.8),
      spec(A::kButterworth, 16, 1.0, 0.9),      spec(A::kButterworth, 25, 0.001, 0.3),
      spec(A::kChebyshev, 3, 0.5, 0.7),         spec(A::kChebyshev, 9, 0.01, 0.95),
      spec(A::kChebyshev, 25, 3.0, 0.99),       spec(A::kChebyshev, 4, 0.1, 0.5, ownRatio(0.1)),
      spec(A::kChebyshev, 12, 1.0, 0.9, 1.0 / ownRatio(1.0)),
      spec(A::kChebyshev, 24, 0.001, 0.8, ownRatio(0.001)),
      spec(A::kInverseChebyshev, 3, 0.5, 0.6),  spec(A::kInverseChebyshev, 7, 0.1, 0.5, 1.0, 50),
      spec(A::kInverseChebyshev, 13, 1.0, 0.5), spec(A::kInverseChebyshev, 25, 0.01, 0.4),
      spec(A::kInverseChebyshev, 2, 1.0, 0.5),  spec(A::kInverseChebyshev, 4, 0.1, 0.3),
      spec(A::kInverseChebyshev, 10, 3.0, 0.6), spec(A::kInverseChebyshev, 24, 0.1, 0.5, 1.0, 150),
  };
  for (const PrototypeSpec& c : cases) {
    SCOPED_TRACE(describe(c));
    const PrototypeDesign d = designPrototype(c);
    ASSERT_TRUE(isRealisable(d.ladder));
    const double wp = std::sqrt(c.k), ws = 1.0 / std::sqrt(c.k);
    const double eps = epsilonOf(c.rippleDb);
    const int n = c.order;
    double worst = 0.0;
    switch (c.approximation) {
      case A::kButterworth:
        worst = worstDeviationDb(d, [&](double w) { return dbOf(eps * eps * std::pow(w / wp, 2 * n)); });
        break;
      case A::kChebyshev:
        worst = worstDeviationDb(d, [&](double w) { return dbOf(std::pow(eps * chebyshevT(n, w / wp), 2)); });
        EXPECT_NEAR(simulatedLossDb(d.ladder, 0.0), n % 2 == 0 ? c.rippleDb : 0.0, 1e-9);
        break;
      case A::kInverseChebyshev: {
        const double delta = epsilonOf(d.attenuationDb);
        if (n % 2 != 0) {
          worst = worstDeviationDb(d, [&](double w) { return dbOf(std::pow(delta / chebyshevT(n, ws / w), 2)); });
        } else {
          const double pm = 1.0 / std::cos((n - 1) * kPi / (2.0 * n));
          const double b = c.k / (pm * pm - 1.0), a = b * pm * pm;
          worst = worstDeviationDb(d, [&](double w) {
            const double v = std::sqrt(a * w * w / (1.0 + b * w * w));
            return dbOf(std::pow(delta / chebyshevT(n, 1.0 / v), 2));
          });
        }
        // The stop band at the attenuation asked for where the order
        // reaches it, the pass-edge loss then within the ripple.
        if (c.attenuationDb < kDeepest) {
          EXPECT_DOUBLE_EQ(d.attenuationDb, c.attenuationDb);
        }
        EXPECT_LE(simulatedLossDb(d.ladder, wp), c.rippleDb + 1e-9);
        EXPECT_NEAR(simulatedLossDb(d.ladder, ws), d.attenuationDb, 1e-6 * d.attenuationDb);
        break;
      }
      default:
        FAIL();
    }
    EXPECT_LE(worst, kToleranceDb);
  }
}

// Losses at w = x wp of the listed approximation designs, for the x of
// kRatios, as a Python script computes them from its own library.
const std::vector<double> kRatios = {0.01, 0.1, 0.3, 0.6, 0.9, 1.0, 1.1, 1.5, 2.0, 3.0, 5.0, 10.0};

std::string ratiosLine() {
  std::ostringstream line;
  line.precision(17);
  for (double x : kRatios) line << x << ' ';
  return line.str();
}

void expectScriptLosses(A a, const std::string& script) {
  const struct {
    int order;
    double rippleDb;
  } cases[] = {{2, 3.0}, {3, 0.01}, {5, 1.0}, {8, 0.1}, {13, 3.0}, {20, 0.5}, {25, 0.001}};
  std::ostringstream input;
  input.precision(17);
  for (const auto& c : cases) input << c.order << ' ' << c.rippleDb << ' ' << ratiosLine() << '\n';
  const std::optional<std::string> out = engine_test::runScipy(script, input.str());
  if (!out) GTEST_SKIP() << engine_test::kNoScipy;
  std::istringstream losses(*out);
  for (const auto& c : cases) {
    const PrototypeDesign d = designPrototype(spec(a, c.order, c.rippleDb, 0.6));
    for (double x : kRatios) {
      double expected = 0.0;
      ASSERT_TRUE(losses >> expected);
      EXPECT_NEAR(simulatedLossDb(d.ladder, x * d.function.passEdge), expected,
                  1e-6 * std::max(1.0, expected / 10.0))
          << "order " << c.order << ", " << c.rippleDb << " dB, w/wp " << x;
    }
  }
}

TEST(Approximations, BesselLadderHasTheResponseOfScipysBesselPolynomial) {
  // scipy.signal.besselap(n, norm='delay') gives the poles of the
  // delay-normalised Bessel filter; its loss reaches the ripple at wr, the
  // ladder's pass edge.
  expectScriptLosses(A::kBessel, R"(
import sys
import numpy as np
from scipy.optimize import brentq
from scipy.signal import besselap
for line in sys.stdin:
    words = line.split()
    n, ripple, ratios = int(words[0]), float(words[1]), [float(w) for w in words[2:]]
    _, p, _ = besselap(n, norm='delay')
    def loss(w):
        return 10 * np.log10(np.prod(np.abs(1j * w - p) ** 2) / np.prod(np.abs(p) ** 2))
    wr = brentq(lambda w: loss(w) - ripple, 1e-6, 1e3, xtol=1e-15, rtol=1e-15)
    print(' '.join(repr(loss(x * wr)) for x in ratios))
)");
}

TEST(Approximations, LegendreLadderHasTheResponseOfItsPolynomial) {
  // L_n by numpy's own Legendre series: the square of sum (2i + 1) P_i (for
  // even n over the i of k's parity, times x + 1 = P_0 + P_1), integrated
  // from -1 to 2 w^2 - 1, over its value at w = 1.
  expectScriptLosses(A::kLegendre, R"(
import sys
import numpy as np
from numpy.polynomial import Legendre
for line in sys.stdin:
    words = line.split()
    n, ripple, ratios = int(words[0]), float(words[1]), [float(w) for w in words[2:]]
    k = (n - 1) // 2 if n % 2 else (n - 2) // 2
    a = np.zeros(k + 1)
    for i in range(k + 1):
        if n % 2 or i % 2 == k % 2:
            a[i] = 2 * i + 1
    integrand = Legendre(a) ** 2
    if n % 2 == 0:
        integrand = integrand * Legendre([1.0, 1.0])
    integral = integrand.integ(lbnd=-1)
    eps2 = 10 ** (ripple / 10) - 1
    def loss(x):
        return 10 * np.log10(1 + eps2 * integral(2 * x * x - 1) / integral(1.0))
    print(' '.join(repr(loss(x)) for x in ratios))
)");
}

TEST(Approximations, PolynomialsHaveTheirClosedForms) {
  // The Bessel polynomial's coefficients (2n - k)! / (2^(n-k) k! (n-k)!),
  // exact; the optimum L polynomials of orders 2 to 4 from their integrals
  // by hand (u^2; 3u^3 - 3u^2 + u; 6u^4 - 8u^3 + 3u^2), and L_n(1) = 1.
  for (int n = 1; n <= 25; ++n) {
    const Polynomial<CoefficientReal> b = besselPolynomial(n);
    ASSERT_EQ(b.degree(), n);
    for (int k = 0; k <= n; ++k) {
      CoefficientReal expected(1);
      for (int i = n - k + 1; i <= 2 * n - k; ++i) expected *= i;  // (2n-k)! / (n-k)!
      for (int i = 2; i <= k; ++i) expected /= i;
      for (int i = 0; i < n - k; ++i) expected /= 2;
      EXPECT_EQ(b.coefficient(k), expected) << "order " << n << ", s^" << k;
    }
  }
  const std::vector<std::vector<double>> small = {
      {0, 0, 1}, {0, 1, -3, 3}, {0, 0, 3, -8, 6}};
  for (std::size_t i = 0; i < small.size(); ++i) {
    const Polynomial<CoefficientReal> l = legendreOptimumPolynomial(int(i) + 2);
    ASSERT_EQ(l.degree(), int(i) + 2);
    for (int j = 0; j <= l.degree(); ++j)
      EXPECT_NEAR(static_cast<double>(l.coefficient(j)), small[i][std::size_t(j)], 1e-60);
  }
  for (int n = 2; n <= 25; ++n)
    EXPECT_NEAR(static_cast<double>(legendreOptimumPolynomial(n)(CoefficientReal(1))), 1.0, 1e-60);
}

TEST(LowestOrder, AgreesWithScipysOrderEstimates) {
  // scipy.signal's buttord, cheb1ord and cheb2ord (analog) give the
  // classical minimum orders. Butterworth: the same. Chebyshev: the same
  // between the even orders' own terminations, the next odd order between
  // equal ones. Inverse Chebyshev: the same where it is odd, at most one
  // more where it is even (the modified even form reaches a little less).
  const char* const kScript = R"(
import sys
import scipy.signal as s
for line in sys.stdin:
    ripple, k, attenuation = map(float, line.split())
    print(s.buttord(1, 1 / k, ripple, attenuation, analog=True)[0],
          s.cheb1ord(1, 1 / k, ripple, attenuation, analog=True)[0],
          s.cheb2ord(1, 1 / k, ripple, attenuation, analog=True)[0])
)";
  struct Case {
    double rippleDb, k, attenuationDb;
  };
  std::vector<Case> cases;
  std::ostringstream input;
  input.precision(17);
  for (double ripple : {0.01, 0.1, 0.5, 1.0, 3.0})
    for (double k : {0.3, 0.5, 0.8, 0.9, 0.95, 0.99})
      for (double attenuation : {10.0, 30.0, 60.0, 100.0, 150.0}) {
        cases.push_back({ripple, k, attenuation});
        input << ripple << ' ' << k << ' ' << attenuation << '\n';
      }
  const std::optional<std::string> out = engine_test::runScipy(kScript, input.str());
  if (!out) GTEST_SKIP() << engine_test::kNoScipy;
  std::istringstream orders(*out);
  const auto upTo25 = [](int n) -> std::optional<int> {
    return n <= kHighestPrototypeOrder ? std::optional<int>(n) : std::nullopt;
  };
  int evenChebyshev = 0, inverseOneMore = 0;
  for (const Case& c : cases) {
    int butter = 0, cheb1 = 0, cheb2 = 0;
    ASSERT_TRUE(orders >> butter >> cheb1 >> cheb2);
    SCOPED_TRACE(testing::Message() << c.rippleDb << " dB, k " << c.k << ", " << c.attenuationDb
                                    << " dB: scipy " << butter << ' ' << cheb1 << ' ' << cheb2);
    butter = std::max(butter, 2), cheb1 = std::max(cheb1, 2), cheb2 = std::max(cheb2, 2);
    EXPECT_EQ(lowestOrderReaching(A::kButterworth, c.rippleDb, c.k, c.attenuationDb),
              upTo25(butter));
    EXPECT_EQ(lowestOrderReaching(A::kChebyshev, c.rippleDb, c.k, c.attenuationDb,
                                  ownRatio(c.rippleDb)),
              upTo25(cheb1));
    EXPECT_EQ(lowestOrderReaching(A::kChebyshev, c.rippleDb, c.k, c.attenuationDb),
              upTo25(cheb1 % 2 != 0 ? cheb1 : cheb1 + 1));
    evenChebyshev += cheb1 % 2 == 0 && cheb1 <= kHighestPrototypeOrder;
    const std::optional<int> inverse =
        lowestOrderReaching(A::kInverseChebyshev, c.rippleDb, c.k, c.attenuationDb);
    if (cheb2 % 2 != 0) {
      EXPECT_EQ(inverse, upTo25(cheb2));
    } else if (cheb2 < kHighestPrototypeOrder) {
      ASSERT_TRUE(inverse.has_value());
      EXPECT_TRUE(*inverse == cheb2 || *inverse == cheb2 + 1) << *inverse;
      inverseOneMore += *inverse == cheb2 + 1;
    }
  }
  EXPECT_GT(evenChebyshev, 0) << "no case had an even Chebyshev minimum";
  EXPECT_GT(inverseOneMore, 0) << "the modified even form never cost an order";
}

// The element values in signal order: L or C of each element, a trap's
// L then C.
std::vector<double> values(const PrototypeLadder& ladder) {
  std::vector<double> v;
  for (const PrototypeElement& e : ladder.elements) {
    if (e.kind != Kind::kShuntCapacitor) v.push_back(e.inductance);
    if (e.kind != Kind::kSeriesInductor) v.push_back(e.capacitance);
  }
  return v;
}

// Each published value held to one unit of its last decimal.
void expectPublished(const std::vector<double>& ours, const std::vector<std::string>& published,
                     const std::string& what) {
  ASSERT_EQ(ours.size(), published.size()) << what;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const std::string& text = published[i];
    const double lastDecimal = std::pow(10.0, -double(text.size() - text.find('.') - 1));
    EXPECT_NEAR(ours[i], std::stod(text), lastDecimal) << what << ", value " << i + 1;
  }
}

TEST(Approximations, MatchPublishedElementValues) {
  // Butterworth: g_k = 2 sin((2k - 1) pi / 2n) with the 3.01 dB edge at
  // 1 rad/s; the ladder's, with the edge of 3 dB at sqrt(k), scaled by
  // sqrt(k) eps^(-1/n), its 3.01 dB edge.
  for (int n : {2, 5, 10, 25}) {
    const double k = 0.5, eps = epsilonOf(3.0);
    const PrototypeDesign d = designPrototype(spec(A::kButterworth, n, 3.0, k));
    const std::vector<double> g = values(d.ladder);
    ASSERT_EQ(g.size(), std::size_t(n));
    for (int i = 1; i <= n; ++i)
      EXPECT_NEAR(g[std::size_t(i - 1)] * std::sqrt(k) * std::pow(eps, -1.0 / n),
                  2.0 * std::sin((2 * i - 1) * kPi / (2.0 * n)), 1e-13)
          << "order " << n << ", g" << i;
  }
  // Chebyshev, 0.1 dB, the ripple edge at 1 rad/s: RF Cafe, Chebyshev
  // filter lowpass prototype element values (rfcafe.com/references/
  // electrical/cheby-proto-values.htm), the rows its two versions print
  // alike; capacitor input, the even orders into their own load 0.7378,
  // C1 L2 ... L(n). The ladder's values scaled by sqrt(k).
  const struct {
    int order;
    std::vector<std::string> values;
  } chebyshev[] = {
      {2, {"0.8431", "0.6220"}},
      {3, {"1.0316", "1.1474", "1.0316"}},
      {4, {"1.1088", "1.3062", "1.7704", "0.8181"}},
      {5, {"1.1468", "1.3712", "1.9750", "1.3712", "1.1468"}},
      {6, {"1.1681", "1.4040", "2.0562", "1.5171", "1.9029", "0.8618"}},
      {8, {"1.1898", "1.4346", "2.1199", "1.6010", "2.1700", "1.5641", "1.9445", "0.8778"}},
      {9,
       {"1.1957", "1.4426", "2.1346", "1.6167", "2.2054", "1.6167", "2.1346", "1.4426",
        "1.1957"}},
  };
  for (const auto& row : chebyshev) {
    const double k = 0.3;
    const double load = row.order % 2 == 0 ? 1.0 / ownRatio(0.1) : 1.0;
    const PrototypeDesign d = designPrototype(spec(A::kChebyshev, row.order, 0.1, k, load));
    std::vector<double> g = values(d.ladder);
    for (double& v : g) v *= std::sqrt(k);
    expectPublished(g, row.values, "Chebyshev order " + std::to_string(row.order));
    if (row.order % 2 == 0) {
      EXPECT_NEAR(d.ladder.loadOhms, 0.7378, 1e-4);
      EXPECT_EQ(d.ladder.elements.front().kind, Kind::kShuntCapacitor);
      EXPECT_EQ(d.ladder.elements.back().kind, Kind::kSeriesInductor);
    }
  }
  // Bessel, equal terminations, the 3.01 dB edge at 1 rad/s: RF Cafe,
  // Bessel filter lowpass prototype element values (rfcafe.com/references/
  // electrical/bessel-proto-values.htm), capacitor input C1 L2 ... (the
  // even orders, which open with L1 here, are its inductor input, the same
  // values). The ladder has its 3 dB edge at sqrt(k): scaled by
  // sqrt(k) w3.01 / w3, the two edges of the delay-normalised polynomial,
  // from the test's own recurrence.
  const struct {
    int order;
    std::vector<std::string> values;
  } bessel[] = {
      {2, {"0.576", "2.148"}},
      {3, {"0.3374", "0.9705", "2.2034"}},
      {4, {"0.2334", "0.6725", "1.0815", "2.2404"}},
      {5, {"0.1743", "0.5072", "0.804", "1.111", "2.2582"}},
      {7, {"0.1106", "0.3259", "0.5249", "0.702", "0.869", "1.1052", "2.2659"}},
      {10,
       {"0.0672", "0.1998", "0.327", "0.4454", "0.5528", "0.6493", "0.742", "0.8561", "1.0781",
        "2.2641"}},
  };
  for (const auto& row : bessel) {
    // B_n(s) from B_n = (2n - 1) B_(n-1) + s^2 B_(n-2), and the edge where
    // |B(jw)|^2 / B(0)^2 reaches 10^(loss/10), by bisection.
    std::vector<double> previous{1.0}, current{1.0, 1.0};
    for (int n = 2; n <= row.order; ++n) {
      std::vector<double> next(std::size_t(n + 1), 0.0);
      for (std::size_t i = 0; i < current.size(); ++i) next[i] += (2 * n - 1) * current[i];
      for (std::size_t i = 0; i < previous.size(); ++i) next[i + 2] += previous[i];
      previous = current;
      current = next;
    }
    const auto edge = [&](double lossDb) {
      double low = 0.0, high = 100.0;
      for (int i = 0; i < 200; ++i) {
        const double w = 0.5 * (low + high);
        std::complex<double> b = 0.0;
        for (std::size_t j = current.size(); j-- > 0;) b = b * std::complex<double>(0.0, w) + current[j];
        (std::norm(b) / (current[0] * current[0]) < std::pow(10.0, lossDb / 10.0) ? low : high) = w;
      }
      return low;
    };
    const double k = 0.5;
    const PrototypeDesign d = designPrototype(spec(A::kBessel, row.order, 3.0, k));
    std::vector<double> g = values(d.ladder);
    for (double& v : g) v *= std::sqrt(k) * edge(10.0 * std::log10(2.0)) / edge(3.0);
    expectPublished(g, row.values, "Bessel order " + std::to_string(row.order));
  }
}

TEST(InverseChebyshev, StopBandAtTheAttenuationAndPassEdgeWithinTheRipple) {
  // The lowest order reaching 40 dB (0.5 dB, k = 0.6) has its stop band at
  // 40 dB, every dip, and its pass-edge loss within the ripple; one order
  // less reaches only what the ripple allows, its pass edge at the ripple;
  // two more keep 40 dB with a flatter pass band.
  const double ripple = 0.5, k = 0.6, attenuation = 40.0;
  const std::optional<int> lowest =
      lowestOrderReaching(A::kInverseChebyshev, ripple, k, attenuation);
  ASSERT_TRUE(lowest.has_value());
  const PrototypeDesign d = designPrototype(spec(A::kInverseChebyshev, *lowest, ripple, k, 1.0,
                                                 attenuation));
  EXPECT_EQ(d.attenuationDb, attenuation);
  for (double w : d.function.stopBandDips)
    EXPECT_NEAR(simulatedLossDb(d.ladder, w), attenuation, 1e-6) << w;
  const double passEdgeLoss = simulatedLossDb(d.ladder, std::sqrt(k));
  EXPECT_LE(passEdgeLoss, ripple);
  EXPECT_GT(passEdgeLoss, 0.0);
  const PrototypeDesign less =
      designPrototype(spec(A::kInverseChebyshev, *lowest - 1, ripple, k, 1.0, attenuation));
  EXPECT_LT(less.attenuationDb, attenuation);
  EXPECT_NEAR(less.attenuationDb, designAttenuationDb(A::kInverseChebyshev, *lowest - 1, ripple, k),
              1e-9);
  EXPECT_NEAR(simulatedLossDb(less.ladder, std::sqrt(k)), ripple, 1e-7);
  const PrototypeDesign more =
      designPrototype(spec(A::kInverseChebyshev, *lowest + 2, ripple, k, 1.0, attenuation));
  EXPECT_EQ(more.attenuationDb, attenuation);
  EXPECT_LT(simulatedLossDb(more.ladder, std::sqrt(k)), passEdgeLoss);
  // A stop band far shallower than the order could reach has no ladder of
  // positive elements (order 9 needs about 57 dB, whatever the ripple);
  // one near what it reaches has.
  try {
    designPrototype(spec(A::kInverseChebyshev, 9, ripple, k, 1.0, 30.0));
    ADD_FAILURE() << "designed";
  } catch (const DesignError& e) {
    EXPECT_EQ(e.reason(), DesignError::Reason::kUnrealisable) << e.what();
  }
  EXPECT_TRUE(isRealisable(designPrototype(spec(A::kInverseChebyshev, 9, ripple, k, 1.0, 70.0)).ladder));
}

TEST(LowestOrder, BesselSaysWhenNoOrderReachesTheAttenuation) {
  // With the stop edge at twice the 0.5 dB edge no Bessel order passes
  // about 2 dB; the best is said by the attenuation of order 25. At four
  // times the 3 dB edge the loss there peaks near 62 dB about order 16.
  EXPECT_EQ(lowestOrderReaching(A::kBessel, 0.5, 0.5, 20.0), std::nullopt);
  EXPECT_LT(designAttenuationDb(A::kBessel, 25, 0.5, 0.5), 20.0);
  EXPECT_GT(designAttenuationDb(A::kBessel, 25, 0.5, 0.5), 1.0);
  const std::optional<int> order = lowestOrderReaching(A::kBessel, 3.0, 0.25, 50.0);
  ASSERT_TRUE(order.has_value());
  EXPECT_GE(designAttenuationDb(A::kBessel, *order, 3.0, 0.25), 50.0);
  EXPECT_LT(designAttenuationDb(A::kBessel, *order - 1, 3.0, 0.25), 50.0);
  EXPECT_EQ(lowestOrderReaching(A::kBessel, 3.0, 0.25, 63.0), std::nullopt);
}

}  // namespace
}  // namespace filtercalc
