#include "engine/predistortion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/extended_precision.h"
#include "engine/ladder_extraction.h"
#include "engine/root_finding.h"
#include "engine/spectral_factorisation.h"
#include "engine/terminations.h"

namespace filtercalc {

namespace {

using Reason = DesignError::Reason;

// The precision of the natural modes and of the reflection zeros
// (predistortion.h): the zeros are rounded to double at the end, a valid
// function however they round, and 128 bits polish them past double with
// room to spare wherever the floor margin leaves the modes.
using RootReal = ExtendedReal<128>;
using RootComplex = ExtendedComplex<128>;

// A root of the stationary points or of the reflection squares is real when
// its imaginary part is below this of its modulus after the polish in
// RootReal (the polish leaves a real root's at rounding level, about 2^-100;
// the near-real pairs of the near-ties the floor margin allows stay above
// 1e-12).
constexpr double kPolishedReal = 1e-20;

std::string number(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 7).ptr;
  return std::string(text, end);
}

std::string designName(const PredistortionSpec& s) {
  return "the predistorted " + std::string(approximationName(s.prototype.approximation)) +
         " design of order " + std::to_string(s.prototype.order) + ", ripple " +
         number(s.prototype.rippleDb) + " dB, dissipation " + number(s.dissipation);
}

// The approximation's own function, without the flat loss of any load: the
// even Chebyshev orders at their own load ratio, where it adds none.
CharacteristicFunction targetFunction(const PrototypeSpec& s) {
  PrototypeSpec own = s;
  own.loadOhms = s.approximation == Approximation::kChebyshev && s.order % 2 == 0
                     ? loadRatioOfMismatch(s.rippleDb)
                     : 1.0;
  return prototypeFunction(own);
}

// The natural modes of a function: its E(s) = lead prod (s - r)
// prod (s^2 + b s + d) from the spectral factorisation.
struct Modes {
  RootReal lead;
  std::vector<RootReal> real;  // r < 0
  std::vector<RootReal> b;     // > 0
  std::vector<RootReal> d;
};

Modes naturalModes(const CharacteristicFunction& f) {
  HurwitzFactors<RootReal> e = hurwitzFactors<RootReal>(f);
  return {e.lead, std::move(e.modes.realZeros), std::move(e.modes.quadraticB),
          std::move(e.modes.quadraticD)};
}

// The floor in the variable the dissipation shifts: min |Re p| of the poles
// p of s (kShift) or 1/p of 1/s (kInverseShift); |Re 1/p| = |Re p| / |p|^2.
RootReal floorOf(const Modes& m, DissipationForm form) {
  using std::abs;
  RootReal floor(std::numeric_limits<double>::infinity());
  for (const RootReal& r : m.real)
    floor = std::min(floor, RootReal(abs(form == DissipationForm::kShift ? r : 1 / r)));
  for (std::size_t i = 0; i < m.b.size(); ++i)
    floor = std::min(
        floor, RootReal(form == DissipationForm::kShift ? m.b[i] / 2 : m.b[i] / (2 * m.d[i])));
  return floor;
}

// The modes of the lossless ladder (predistortion.h): each pole p moved to
// p + d (kShift) or p / (1 + d p) (kInverseShift), the factors of
// E_l(s) = prod (s - r') prod (s^2 + b' s + d'), monic. Also the product
// prod (1 + d p) of the inverse shift (1 for the shift), which the flat
// loss takes.
struct LosslessModes {
  Modes modes;
  RootReal inverseShiftGain;
};

LosslessModes losslessModes(const Modes& m, double dissipation, DissipationForm form) {
  const RootReal d(dissipation);
  LosslessModes l;
  l.modes.lead = RootReal(1);
  l.inverseShiftGain = RootReal(1);
  for (const RootReal& r : m.real) {
    if (form == DissipationForm::kShift) {
      l.modes.real.push_back(r + d);
    } else {
      const RootReal gain = 1 + d * r;
      l.modes.real.push_back(r / gain);
      l.inverseShiftGain *= gain;
    }
  }
  for (std::size_t i = 0; i < m.b.size(); ++i) {
    const RootReal& b = m.b[i];
    const RootReal& q = m.d[i];
    if (form == DissipationForm::kShift) {
      // (s - d)^2 + b (s - d) + q.
      l.modes.b.push_back(b - 2 * d);
      l.modes.d.push_back(q - b * d + d * d);
    } else {
      // The pair p, conj p to p / (1 + d p): |1 + d p|^2 = 1 - d b + d^2 q,
      // the sum of the new pair (-b + 2 d q) / |1 + d p|^2, its product
      // q / |1 + d p|^2.
      const RootReal gain = 1 - d * b + d * d * q;
      l.modes.b.push_back((b - 2 * d * q) / gain);
      l.modes.d.push_back(q / gain);
      l.inverseShiftGain *= gain;
    }
  }
  return l;
}

// G(x) = E_l(s) E_l(-s) as a function of x = s^2 (predistortion.h), by its
// products: each pair (s^2 + b s + q)(s^2 - b s + q) = x^2 + (2 q - b^2) x
// + q^2, each real mode (s - r)(-s - r) = r^2 - x. On the imaginary axis,
// x = -w^2, it is |E_l(jw)|^2.
class ModeProduct {
 public:
  explicit ModeProduct(const Modes& m) {
    for (const RootReal& r : m.real) linear_.push_back(r * r);
    for (std::size_t i = 0; i < m.b.size(); ++i) {
      quadraticB_.push_back(2 * m.d[i] - m.b[i] * m.b[i]);
      quadraticC_.push_back(m.d[i] * m.d[i]);
    }
  }

  int degree() const { return int(linear_.size() + 2 * quadraticB_.size()); }
  // (-1)^(number of real modes).
  int leadingSign() const { return linear_.size() % 2 == 0 ? 1 : -1; }

  // G(x), G'/G and (G'/G)' at x, in RootReal or a complex type.
  template <class T>
  void evaluate(const T& x, T& g, T& l1, T& l2) const {
    g = T(1);
    l1 = T(0);
    l2 = T(0);
    for (const RootReal& a : linear_) {
      const T f = T(a) - x;
      g *= f;
      const T ratio = T(-1) / f;
      l1 += ratio;
      l2 -= ratio * ratio;
    }
    for (std::size_t i = 0; i < quadraticB_.size(); ++i) {
      const T b(quadraticB_[i]);
      const T f = x * x + b * x + T(quadraticC_[i]);
      g *= f;
      const T ratio = (T(2) * x + b) / f;
      l1 += ratio;
      l2 += T(2) / f - ratio * ratio;
    }
  }

 private:
  std::vector<RootReal> linear_;
  std::vector<RootReal> quadraticB_;
  std::vector<RootReal> quadraticC_;
};

// The roots of G'(x): Newton's step G'/G'' = L1 / (L1^2 + L2), L = log G.
class StationaryPoints {
 public:
  explicit StationaryPoints(const ModeProduct& g) : g_(g) {}
  template <class T>
  T newtonStep(const T& x) const {
    if constexpr (std::is_same_v<T, std::complex<double>>) {
      const RootComplex step = newtonStep(RootComplex(RootReal(x.real()), RootReal(x.imag())));
      return {static_cast<double>(step.real()), static_cast<double>(step.imag())};
    } else {
      T g, l1, l2;
      g_.evaluate(x, g, l1, l2);
      return l1 / (l1 * l1 + l2);
    }
  }

 private:
  const ModeProduct& g_;
};

// Q(x) = G(x) / G0 - 1 over (x - x0)^k, the reflection squares with the
// known root x0 of multiplicity k taken out: Newton's step
// Q / (Q' - k Q / (x - x0)).
class ReflectionSquares {
 public:
  ReflectionSquares(const ModeProduct& g, const RootReal& g0, const RootReal& x0, int k)
      : g_(g), g0_(g0), x0_(x0), k_(k) {}
  template <class T>
  T newtonStep(const T& x) const {
    if constexpr (std::is_same_v<T, std::complex<double>>) {
      const RootComplex step = newtonStep(RootComplex(RootReal(x.real()), RootReal(x.imag())));
      return {static_cast<double>(step.real()), static_cast<double>(step.imag())};
    } else {
      T g, l1, l2;
      g_.evaluate(x, g, l1, l2);
      const T q = g / T(g0_) - T(1);
      const T dq = g * l1 / T(g0_);
      if (k_ == 0) return q / dq;
      return q / (dq - T(double(k_)) * q / (x - T(x0_)));
    }
  }

 private:
  const ModeProduct& g_;
  RootReal g0_;
  RootReal x0_;
  int k_;
};

// The geometric mean of the moduli of the roots of a polynomial whose
// value at 0 and leading coefficient are these: Aberth's starting circle.
double startRadius(double atZero, double leading, int degree) {
  const double r = std::pow(std::fabs(atZero / leading), 1.0 / degree);
  return std::isfinite(r) && r > 0.0 ? r : 1.0;
}

// The least of G(-u) for u >= 0: its argument x0 = -u0 and value G0.
// The candidates are x = 0 and the real roots of G' on the negative axis,
// found all at once by Aberth's iteration (with steps from the extended
// evaluation, which keeps a mode near the axis apart from its mirror) and
// polished in RootReal.
struct Minimum {
  RootReal x0;
  RootReal g0;
};

Minimum leastOnTheAxis(const ModeProduct& g) {
  Minimum best{RootReal(0), RootReal(0)};
  RootReal l1, l2;
  g.evaluate(RootReal(0), best.g0, l1, l2);
  const int n = g.degree();
  if (n < 2) return best;
  const StationaryPoints stationary(g);
  // |G'(0) / lead G'| = |G(0) L1(0)| / n.
  const double radius = startRadius(static_cast<double>(best.g0 * l1), double(n), n - 1);
  for (const std::complex<double>& x : aberthRoots(stationary, n - 1, radius)) {
    if (!(x.real() < 0.0) || std::fabs(x.imag()) > 1e-3 * std::abs(x)) continue;
    RootComplex root;
    try {
      root =
          polishedRoot<RootReal>(stationary, RootComplex(RootReal(x.real()), RootReal(x.imag())));
    } catch (const FactorisationError&) {
      continue;  // a complex pair near the axis, not a stationary point of G on it
    }
    using std::abs;
    if (!(abs(root.imag()) <= kPolishedReal * abs(root)) || !(root.real() < 0)) continue;
    RootReal value;
    g.evaluate(root.real(), value, l1, l2);
    if (value < best.g0) best = {root.real(), value};
  }
  return best;
}

// The zeros of F from the roots of Q(x) = G(x) / G0 - 1 (predistortion.h):
// the multiple root x0 as the reflection zero on the axis (x0 < 0, k = 2)
// or at DC (x0 = 0, k = 1), then each other root x with its square root in
// the right half plane: a real zero sqrt(x) for x > 0, a pair
// sqrt(x), conj sqrt(x) for complex x.
void placeReflectionZeros(const ModeProduct& g, const RootReal& g0, const RootReal& x0, int k,
                          CharacteristicFunction& f) {
  using std::abs;
  using std::sqrt;
  const int n = g.degree();
  const int degree = n - k;
  if (k == 2) f.reflectionZeros.push_back(static_cast<double>(sqrt(-x0)));
  if (k == 1) f.dcZeroOrder = 1;
  if (degree == 0) return;
  const ReflectionSquares q(g, g0, x0, k);
  // |R(0) / lead R|: lead R = lead Q = (-1)^(real modes) / G0; R(0) is
  // Q(0) (k = 0), Q(0) / x0^2 (k = 2) or Q'(0) (k = 1).
  RootReal g00, l1, l2;
  g.evaluate(RootReal(0), g00, l1, l2);
  const RootReal q0 = g00 / g0 - 1;
  const RootReal r0 = k == 0 ? q0 : k == 2 ? q0 / (x0 * x0) : g00 * l1 / g0;
  const double radius = startRadius(static_cast<double>(r0 * g0), 1.0, degree);
  int upper = 0;
  int lower = 0;
  for (const std::complex<double>& x : aberthRoots(q, degree, radius)) {
    if (std::fabs(x.imag()) <= kRealRoot * std::abs(x)) {
      const RootReal root = polishedRoot<RootReal>(q, RootReal(x.real()));
      if (!(root > 0))
        throw FactorisationError(
            "predistortion: a second reflection zero on the axis (two maxima of the same height)");
      f.offAxisZeros.emplace_back(static_cast<double>(sqrt(root)), 0.0);
      continue;
    }
    if (x.imag() < 0.0) {
      ++lower;
      continue;
    }
    ++upper;
    const RootComplex root =
        polishedRoot<RootReal>(q, RootComplex(RootReal(x.real()), RootReal(x.imag())));
    // The principal square root, in the right half plane with Im > 0.
    const RootComplex zeta = sqrt(root);
    f.offAxisZeros.emplace_back(static_cast<double>(abs(zeta.real())),
                                static_cast<double>(abs(zeta.imag())));
  }
  if (upper != lower)
    throw FactorisationError("predistortion: the reflection zeros are not in conjugate pairs");
}

// Z(0) of the ladder with F1 = c F, P = 1: E(0)^2 - F1(0)^2 = 1, so
// Z(0) = (E(0) + sigma F1(0)) / (E(0) - sigma F1(0)) = (E(0) + |F1(0)|)^2,
// above 1 with every zero of F on the right (ladder_extraction.h), from
// the double zeros the extraction takes.
double ownLoad(const CharacteristicFunction& f) {
  using std::sqrt;
  const RootReal f0 = RootReal(f.scale) * reflectionPolynomial<RootReal>(f).coefficient(0);
  using std::abs;
  const RootReal e0 = sqrt(1 + f0 * f0);
  const RootReal root = e0 + abs(f0);
  return static_cast<double>(root * root);
}

// The most bits the extraction loses at each order, measured by
// `filtercalc_predistortion_bench --precision` (predistortion.h).
// clang-format off
constexpr double kLostBits[26] = {
    0, 0, 6, 21, 23, 24, 24, 26, 28, 28, 31, 32, 33, 35, 36, 36, 39, 40, 40, 42, 47, 49, 52, 56, 59, 61};
// clang-format on
constexpr int kDoubleBits = 53;
constexpr int kMarginBits = 20;

}  // namespace

int predistortionExtractionBits(int order) {
  const double needed = kLostBits[std::clamp(order, 0, 25)] + kDoubleBits + kMarginBits;
  for (int bits : kExtractionWidths)
    if (bits >= needed) return bits;
  return kExtractionWidths[std::size(kExtractionWidths) - 1];
}

double dissipationFloor(const PrototypeSpec& spec, DissipationForm form) {
  if (hasTraps(spec.approximation))
    throw DesignError(Reason::kOutOfRange, "predistortion needs an all-pole approximation, not " +
                                               std::string(approximationName(spec.approximation)));
  const CharacteristicFunction target = targetFunction(spec);
  try {
    return static_cast<double>(floorOf(naturalModes(target), form));
  } catch (const FactorisationError& e) {
    throw DesignError(Reason::kNumerical, e.what());
  }
}

PredistortedDesign designPredistorted(const PredistortionSpec& spec) {
  const PrototypeSpec& p = spec.prototype;
  if (hasTraps(p.approximation))
    throw DesignError(Reason::kOutOfRange, "predistortion needs an all-pole approximation, not " +
                                               std::string(approximationName(p.approximation)));
  if (!(spec.dissipation > 0.0 && std::isfinite(spec.dissipation)))
    throw DesignError(Reason::kOutOfRange,
                      "dissipation " + number(spec.dissipation) + " not above 0");
  if (!(p.loadOhms >= kLowestPrototypeLoadOhms && p.loadOhms <= kHighestPrototypeLoadOhms))
    throw DesignError(Reason::kOutOfRange, "load " + number(p.loadOhms) + " ohm outside " +
                                               number(kLowestPrototypeLoadOhms) + " to " +
                                               number(kHighestPrototypeLoadOhms) + " ohm");
  PredistortedDesign design;
  design.spec = spec;
  design.target = targetFunction(p);
  try {
    const Modes modes = naturalModes(design.target);
    design.floor = static_cast<double>(floorOf(modes, spec.form));
    if (spec.dissipation < design.floor * kLeastDissipation)
      throw DesignError(Reason::kOutOfRange, designName(spec) + ": the dissipation is below " +
                                                 number(kLeastDissipation) + " of its floor " +
                                                 number(design.floor) +
                                                 ", too little to need predistortion");
    if (!(spec.dissipation < design.floor * (1.0 - kFloorMargin)))
      throw DesignError(Reason::kUnrealisable,
                        designName(spec) +
                            " is at or beyond its floor: the dissipation must stay below " +
                            number(design.floor) + ", the least distance of a pole from the axis");
    const LosslessModes lossless = losslessModes(modes, spec.dissipation, spec.form);
    for (const RootReal& r : lossless.modes.real)
      design.losslessPoles.emplace_back(static_cast<double>(r), 0.0);
    for (std::size_t i = 0; i < lossless.modes.b.size(); ++i) {
      using std::sqrt;
      const RootReal re = -lossless.modes.b[i] / 2;
      design.losslessPoles.emplace_back(static_cast<double>(re),
                                        static_cast<double>(sqrt(lossless.modes.d[i] - re * re)));
    }
    const ModeProduct g(lossless.modes);
    const Minimum least = leastOnTheAxis(g);
    RootReal atDc, l1, l2;
    g.evaluate(RootReal(0), atDc, l1, l2);
    // With the largest scale |T(0)|^2 = G0 / G(0): the own load r0 has
    // that mismatch. A load farther from 1 ohm takes a smaller scale,
    // |T(0)|^2 = 4 r / (1 + r)^2 (predistortion.h).
    const double r = p.loadOhms;
    const double folded = std::max(r, 1.0 / r);
    const double own =
        loadRatioOfMismatch(-10.0 * std::log10(static_cast<double>(least.g0 / atDc)));
    const bool reached =
        spec.load == PredistortedLoad::kEntered && folded > own * (1.0 + kOwnLoadRatioTolerance);
    RootReal g0 = least.g0;
    int k = least.x0 < 0 ? 2 : 1;
    if (reached) {
      g0 = atDc * RootReal(4 * r) / RootReal((1 + r) * (1 + r));
      k = 0;
    }
    using std::sqrt;
    CharacteristicFunction f;
    f.approximation = p.approximation;
    f.order = p.order;
    f.passEdge = design.target.passEdge;
    f.stopEdge = design.target.stopEdge;
    placeReflectionZeros(g, g0, least.x0, k, f);
    // lead(Q) = lead(G) / G0 = c^2 lead(F F(-s)): c = 1 / sqrt(G0).
    f.scale = static_cast<double>(1 / sqrt(g0));
    design.function = f;
    design.ownLoadOhms = ownLoad(f);
    if (reached) design.ownLoadOhms = own;
    // The ladder ends in the entered load, or in the own load on its side
    // of 1 ohm (the same one when they agree to kOwnLoadRatioTolerance).
    const double ladderLoad = reached    ? r
                              : r >= 1.0 ? design.ownLoadOhms
                                         : 1.0 / design.ownLoadOhms;
    ExtractedLadder ladder =
        extractLadder(f, {}, {ladderLoad, false}, predistortionExtractionBits(p.order));
    if (!isRealisable(ladder.ladder))
      throw DesignError(Reason::kNumerical,
                        designName(spec) + ": an element came out non-positive");
    design.ladder = std::move(ladder.ladder);
    // The lossy response is c H(s) (times (1 + d s)^n for the inverse
    // shift): c = sqrt(G0) e, times prod (1 + d p).
    const RootReal c = sqrt(g0) * modes.lead * lossless.inverseShiftGain;
    design.shapeLossDb = -20.0 * std::log10(static_cast<double>(c));
    design.flatLossDb = design.shapeLossDb;
    if (std::fabs(design.ladder.loadOhms / r - 1.0) > kOwnLoadRatioTolerance) {
      design.matching = matchingResistor(design.ladder.loadOhms, r);
      design.flatLossDb += design.matching->lossDb;
    }
  } catch (const FactorisationError& e) {
    throw DesignError(Reason::kNumerical, designName(spec) + ": " + e.what());
  } catch (const ExtractionError& e) {
    throw DesignError(Reason::kNumerical, designName(spec) + ": " + e.what());
  }
  return design;
}

}  // namespace filtercalc
