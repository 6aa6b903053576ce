#include "engine/ladder_extraction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/extended_precision.h"
#include "engine/polynomial.h"
#include "engine/spectral_factorisation.h"

namespace filtercalc {

namespace {

// The measurement of ladder_extraction.h (`filtercalc_engine_bench
// --precision`): per approximation and terminations, the most bits the
// element values of each order lose up to capDb of attenuation, and beyond
// it the most less one bit per kDbPerLostBitBeyond dB more. The all-pole
// ladders of another k are the same ladders scaled, so they lose the same
// at any attenuation.
struct LostBits {
  std::array<double, 26> upToCap;
  std::array<double, 26> beyondCap;
  double capDb;
};
constexpr double kNoCap = std::numeric_limits<double>::infinity();
constexpr std::array<double, 26> kNone{};
// clang-format off
// Elliptic between equal terminations: the measurement of the table's
// engine up to 250 dB; beyond, the most of both measurements.
constexpr LostBits kEllipticEqual{
    {0, 0, 2, 22, 18, 35, 28, 39, 35, 47, 43, 55, 49, 66, 60, 79, 75, 91, 82, 110, 92, 125, 105, 141, 118, 144},
    {0, 0, 2, 22, 18, 35, 28, 41, 35, 49, 43, 55, 49, 66, 60, 79, 75, 91, 82, 110, 92, 125, 105, 141, 118, 155},
    250.0};
constexpr LostBits kEllipticUnequal{
    {0, 0, 2, 21, 20, 35, 29, 41, 33, 46, 48, 50, 50, 57, 56, 70, 65, 77, 76, 92, 93, 106, 94, 114, 100, 128},
    {0, 0, 0, 0, 0, 34, 29, 41, 32, 46, 35, 51, 38, 57, 41, 63, 45, 67, 49, 74, 52, 80, 56, 87, 61, 96},
    250.0};
constexpr LostBits kEllipticSplit{
    {0, 0, 2, 31, 20, 40, 29, 50, 33, 53, 48, 70, 50, 90, 56, 110, 65, 119, 76, 130, 93, 136, 94, 139, 100, 167},
    {0, 0, 0, 0, 0, 39, 29, 50, 32, 58, 35, 69, 38, 77, 41, 93, 45, 138, 49, 141, 52, 152, 56, 177, 61, 181},
    250.0};
constexpr LostBits kInverseChebyshevEqual{
    {0, 0, 2, 16, 16, 33, 31, 44, 36, 54, 44, 79, 66, 86, 82, 111, 103, 123, 101, 122, 98, 121, 106, 138, 118, 151},
    {0, 0, 0, 0, 0, 0, 30, 44, 37, 54, 46, 65, 54, 77, 67, 94, 102, 128, 111, 143, 129, 163, 139, 185, 162, 202},
    250.0};
constexpr LostBits kInverseChebyshevUnequal{
    {0, 0, 2, 16, 17, 35, 29, 42, 33, 47, 37, 52, 38, 58, 42, 62, 48, 69, 49, 74, 53, 82, 57, 88, 62, 96},
    {0, 0, 0, 0, 0, 0, 29, 42, 32, 47, 36, 52, 39, 59, 43, 64, 47, 70, 50, 77, 54, 83, 58, 91, 63, 96},
    250.0};
constexpr LostBits kInverseChebyshevSplit{
    {0, 0, 2, 26, 17, 42, 29, 52, 33, 69, 37, 91, 38, 108, 42, 107, 48, 125, 49, 131, 53, 132, 57, 147, 62, 158},
    {0, 0, 0, 0, 0, 0, 29, 53, 32, 65, 36, 78, 39, 111, 43, 141, 47, 140, 50, 150, 54, 171, 58, 202, 63, 220},
    250.0};
// The all-pole functions; the even Chebyshev orders have no equal
// terminations, their entries there repeat the unequal ones.
constexpr LostBits kChebyshevEqual{
    {0, 0, 2, 2, 3, 4, 7, 10, 11, 14, 14, 18, 22, 24, 27, 27, 31, 34, 37, 33, 42, 45, 46, 50, 52, 54},
    kNone, kNoCap};
constexpr LostBits kChebyshevUnequal{
    {0, 0, 2, 3, 3, 4, 7, 6, 11, 6, 14, 10, 22, 11, 27, 14, 31, 16, 37, 18, 42, 21, 46, 23, 52, 26},
    kNone, kNoCap};
constexpr LostBits kButterworthEqual{
    {0, 0, 0, 2, 3, 5, 9, 12, 16, 20, 25, 30, 36, 41, 48, 53, 59, 66, 73, 78, 86, 92, 101, 107, 115, 122},
    kNone, kNoCap};
constexpr LostBits kButterworthUnequal{
    {0, 0, 1, 2, 3, 3, 3, 4, 5, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14, 16, 16, 17},
    kNone, kNoCap};
constexpr LostBits kBesselEqual{
    {0, 0, 2, 1, 3, 3, 2, 2, 3, 4, 4, 5, 6, 6, 7, 7, 8, 9, 9, 9, 10, 11, 13, 13, 13, 14},
    kNone, kNoCap};
constexpr LostBits kBesselUnequal{
    {0, 0, 2, 2, 2, 3, 3, 4, 4, 4, 5, 6, 6, 7, 7, 8, 9, 9, 10, 11, 11, 12, 13, 13, 13, 14},
    kNone, kNoCap};
constexpr LostBits kLegendreEqual{
    {0, 0, 0, 3, 3, 4, 6, 9, 11, 13, 16, 16, 22, 25, 27, 29, 32, 36, 38, 43, 44, 46, 53, 53, 57, 63},
    kNone, kNoCap};
constexpr LostBits kLegendreUnequal{
    {0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 22, 23, 23},
    kNone, kNoCap};
// clang-format on

const LostBits& lostBitsOf(Approximation approximation, TerminationClass terminations) {
  const bool equal = terminations == TerminationClass::kEqual;
  const bool split = terminations == TerminationClass::kUnequalSplit;
  switch (approximation) {
    case Approximation::kElliptic:
      return equal ? kEllipticEqual : split ? kEllipticSplit : kEllipticUnequal;
    case Approximation::kInverseChebyshev:
      return equal ? kInverseChebyshevEqual
                   : split ? kInverseChebyshevSplit : kInverseChebyshevUnequal;
    case Approximation::kChebyshev:
      return equal ? kChebyshevEqual : kChebyshevUnequal;
    case Approximation::kButterworth:
      return equal ? kButterworthEqual : kButterworthUnequal;
    case Approximation::kBessel:
      return equal ? kBesselEqual : kBesselUnequal;
    case Approximation::kLegendre:
      return equal ? kLegendreEqual : kLegendreUnequal;
  }
  return kEllipticEqual;
}

constexpr double kDbPerLostBitBeyond = 6.0;
constexpr int kDoubleBits = 53;
constexpr int kMarginBits = 20;
constexpr int kReferenceBits = 1024;
// How closely the load of a function with loss at DC must be its own.
constexpr double kOwnLoadTolerance = 1e-9;

// An LC admittance s A(x) / B(x).
template <class Real>
struct Admittance {
  Polynomial<Real> numerator;
  Polynomial<Real> denominator;
};

// One shunt C and what follows it: a trap, or a series inductor.
template <class Real>
struct Section {
  bool trap = true;
  double frequency = 0.0;  // the trap's, p
  Real shunt;
  Real residue;     // of the trap's impedance pole: C = 1/r, L = r/p^2
  Real inductance;  // the series inductor's
  Admittance<Real> rest;

  Real trapInductance() const { return residue / (Real(frequency) * Real(frequency)); }
  Real trapCapacitance() const { return 1 / residue; }
};

// Shunt C by partial removal so that the admittance s A/B - s C vanishes at
// x = -p^2, then the trap as the full removal of the impedance pole there.
// Stops after the shunt C when `onlyIfPositive` and C is not positive.
template <class Real>
Section<Real> shuntAndTrap(const Admittance<Real>& y, double p, bool onlyIfPositive) {
  Section<Real> s;
  s.frequency = p;
  const Real p2 = Real(p) * Real(p);
  const Real x0 = -p2;
  const Polynomial<Real>& a = y.numerator;
  const Polynomial<Real>& b = y.denominator;
  const Real bAtPole = b(x0);
  s.shunt = a(x0) / bAtPole;
  if (onlyIfPositive && !(s.shunt > 0)) return s;
  // s (A - C B)/B = s (x + p^2) Q / B; its reciprocal s B / (x (x + p^2) Q).
  const Polynomial<Real> q = (a - s.shunt * b).dividedByLinear(p2);
  s.residue = bAtPole / (x0 * q(x0));
  // s B/(x (x+p^2) Q) - s r/(x+p^2) = s (B - r x Q) / (x (x+p^2) Q).
  const Polynomial<Real> rest = (b - s.residue * q.shifted()).dividedByLinear(p2);
  // The impedance left is s rest/(x Q), the admittance s Q/rest.
  s.rest = {q, rest};
  return s;
}

// Shunt C and series L by full removal of the poles at infinity of the
// admittance s A/B (deg A = deg B >= 1) and of the impedance after it.
template <class Real>
Section<Real> shuntAndInductor(const Admittance<Real>& y) {
  const Polynomial<Real>& a = y.numerator;
  const Polynomial<Real>& b = y.denominator;
  if (a.degree() != b.degree() || a.degree() < 1)
    throw ExtractionError("ladder extraction: no pole at infinity to remove");
  Section<Real> s;
  s.trap = false;
  s.shunt = a.leading() / b.leading();
  // s A/B - s C = s R/B, the leading terms cancelling by the choice of C;
  // the impedance s B/(x R) has its pole at infinity, L = lead B/lead R.
  const Polynomial<Real> r = (a - s.shunt * b).withoutLeading();
  s.inductance = b.leading() / r.leading();
  // s B/(x R) - s L = s (B - L x R)/(x R); the admittance left s R/(B - L x R).
  s.rest = {r, (b - s.inductance * r.shifted()).withoutLeading()};
  return s;
}

// How the ladder meets its terminations (ladder_extraction.h): extracted
// into the load, or into its inverse and turned round, and where F1 has
// its zeros.
struct Termination {
  double loadOhms = 1.0;
  bool reversed = false;
  ZeroPlacement placement;

  // The load of the ladder as extracted, and its rho0, in Real from the
  // double load.
  template <class Real>
  Real formLoad() const {
    return reversed ? 1 / Real(loadOhms) : Real(loadOhms);
  }
  template <class Real>
  Real formReflection() const {
    const Real r(loadOhms);
    return reversed ? (1 - r) / (1 + r) : (r - 1) / (r + 1);
  }
};

Termination terminationFor(const CharacteristicFunction& f, const LadderTermination& ladder) {
  const double r = ladder.loadOhms;
  if (!(r > 0.0 && std::isfinite(r)))
    throw ExtractionError("ladder extraction: the load must be positive");
  Termination t;
  t.loadOhms = r;
  if (ladder.splitZeros && f.order % 2 != 0) {
    // The real zero nearest DC on the side of the load, the others (those
    // of a function with zeros on the axis) on the other side.
    t.placement.dcZeroRight = r > 1.0;
    t.placement.othersRight = !f.offAxisZeros.empty() || r < 1.0;
  } else {
    t.reversed = r < 1.0;
    t.placement = {true, true};
  }
  return t;
}

// The ladder in the precision Real.
template <class Real>
struct ExactLadder {
  std::optional<Real> seriesInductance;  // L1 of the even orders
  std::vector<Section<Real>> sections;
  Real lastShunt;
  Termination termination;

  // L1, then C, L, C of each trap section (C, L of each inductor section),
  // then the last C, in the order of extraction.
  std::vector<Real> values() const {
    std::vector<Real> v;
    if (seriesInductance) v.push_back(*seriesInductance);
    for (const Section<Real>& s : sections) {
      if (s.trap)
        v.insert(v.end(), {s.shunt, s.trapInductance(), s.trapCapacitance()});
      else
        v.insert(v.end(), {s.shunt, s.inductance});
    }
    v.push_back(lastShunt);
    return v;
  }

  // The elements in signal order, rounded to double; a ladder turned
  // round is scaled in Real by 1/formLoad = r in impedance (L r, C / r)
  // before its values are rounded, once.
  ExtractedLadder rounded() const {
    using Kind = PrototypeElement::Kind;
    const bool reversed = termination.reversed;
    const Real impedance(termination.loadOhms);
    const auto l = [&](const Real& v) { return static_cast<double>(reversed ? v * impedance : v); };
    const auto c = [&](const Real& v) { return static_cast<double>(reversed ? v / impedance : v); };
    ExtractedLadder result;
    std::vector<PrototypeElement>& e = result.ladder.elements;
    if (seriesInductance) e.push_back({Kind::kSeriesInductor, l(*seriesInductance), 0.0});
    for (const Section<Real>& s : sections) {
      e.push_back({Kind::kShuntCapacitor, 0.0, c(s.shunt)});
      if (s.trap) {
        e.push_back({Kind::kSeriesTrap, l(s.trapInductance()), c(s.trapCapacitance())});
        result.trapSequence.push_back(s.frequency);
      } else {
        e.push_back({Kind::kSeriesInductor, l(s.inductance), 0.0});
      }
    }
    e.push_back({Kind::kShuntCapacitor, 0.0, c(lastShunt)});
    if (reversed) {
      std::reverse(e.begin(), e.end());
      std::reverse(result.trapSequence.begin(), result.trapSequence.end());
    }
    result.ladder.loadOhms = termination.loadOhms;
    return result;
  }
};

// The factorisation and the opening of the ladder: for odd orders the
// admittance that C1 starts, for even ones L1 and the admittance after it.
template <class Real>
Admittance<Real> openLadder(const CharacteristicFunction& f, ExactLadder<Real>& ladder,
                            const LadderTermination& termination) {
  ladder.termination = terminationFor(f, termination);
  const Termination& t = ladder.termination;
  const Polynomial<Real> e = hurwitzPolynomial<Real>(f);
  // rho0 of the load the ladder is extracted for; a function with loss at
  // DC realises its own (rho0 = 0, F1 = c F).
  const Real rho0 = f.dcZeroOrder == 0 ? Real(0) : t.formReflection<Real>();
  const Polynomial<Real> f1 = mismatchedReflectionPolynomial<Real>(f, rho0, t.placement);
  const Real sigma = f.order % 2 != 0 ? Real(-1) : Real(1);
  // The load, Z(0), against the one asked for.
  const Real z0 = (e.coefficient(0) + sigma * f1.coefficient(0)) /
                  (e.coefficient(0) - sigma * f1.coefficient(0));
  const Real formLoad = t.formLoad<Real>();
  if (!(abs(z0 / formLoad - 1) <= Real(kOwnLoadTolerance)))
    throw ExtractionError("ladder extraction: the function ends in a load of " +
                          std::to_string(static_cast<double>(z0)) + " ohm, not " +
                          std::to_string(static_cast<double>(formLoad)));
  // z11 = m1 / n2 = (Ee + sigma F1e) / (Eo - sigma F1o), in x: A / (s N).
  const Polynomial<Real> a = e.evenPart() + sigma * f1.evenPart();
  const Polynomial<Real> n = e.oddPartOverS() - sigma * f1.oddPartOverS();
  if (f.order % 2 != 0) {
    // The admittance s N / A has its pole at infinity: the ladder opens
    // with C1.
    return {n, a};
  }
  // z11 = s A / (x N), with a pole at infinity: L1 first.
  const Polynomial<Real> b = n.shifted();
  ladder.seriesInductance = a.leading() / b.leading();
  // The leading terms cancel by the choice of L1; the x in the
  // denominator then cancels against the reciprocal s/x.
  return {n, (a - *ladder.seriesInductance * b).withoutLeading()};
}

// After the traps: the shunt C and series L of the zeros at infinity, then
// the last shunt C, s C with both polynomials constants. Stops at the first
// element that is not positive when `onlyIfPositive`; true when every
// element it added is positive.
template <class Real>
bool finishLadder(Admittance<Real> y, ExactLadder<Real>& ladder, bool onlyIfPositive) {
  bool positive = true;
  while (y.numerator.degree() > 0) {
    ladder.sections.push_back(shuntAndInductor(y));
    const Section<Real>& s = ladder.sections.back();
    positive = positive && s.shunt > 0 && s.inductance > 0;
    if (onlyIfPositive && !positive) return false;
    y = s.rest;
  }
  if (y.numerator.degree() != 0 || y.denominator.degree() != 0)
    throw ExtractionError("ladder extraction: degree left after the last trap");
  ladder.lastShunt = y.numerator.leading() / y.denominator.leading();
  return positive && ladder.lastShunt > 0;
}

void checkSequence(const CharacteristicFunction& f, const std::vector<double>& sequence) {
  std::vector<double> sorted = sequence;
  std::sort(sorted.begin(), sorted.end());
  if (sorted != f.transmissionZeros)
    throw ExtractionError("ladder extraction: the trap sequence is not the transmission zeros");
}

template <class Real>
ExactLadder<Real> exactLadder(const CharacteristicFunction& f, const std::vector<double>& sequence,
                              const LadderTermination& termination) {
  checkSequence(f, sequence);
  ExactLadder<Real> ladder;
  Admittance<Real> y = openLadder(f, ladder, termination);
  for (double p : sequence) {
    ladder.sections.push_back(shuntAndTrap(y, p, false));
    y = ladder.sections.back().rest;
  }
  finishLadder(y, ladder, false);
  return ladder;
}

// The depth-first search of extractRealisableLadder, on the sections of
// `ladder` (the path so far).
template <class Real>
class TrapSearch {
 public:
  TrapSearch(const std::vector<double>& preferred, int maxSections, int order,
             ExactLadder<Real>& ladder)
      : untried_(preferred), sectionsLeft_(maxSections), ladder_(ladder) {
    // run() holds a reference to the last section while it adds the next;
    // a ladder of order n has fewer than n sections.
    ladder_.sections.reserve(std::size_t(order));
  }

  bool run(const Admittance<Real>& y) {
    if (untried_.empty()) {
      const std::size_t traps = ladder_.sections.size();
      if (finishLadder(y, ladder_, true)) return true;
      ladder_.sections.resize(traps);
      return false;
    }
    for (std::size_t i = 0; i < untried_.size(); ++i) {
      if (sectionsLeft_-- <= 0) return false;
      const double p = untried_[i];
      Section<Real> s = shuntAndTrap(y, p, true);
      if (!(s.shunt > 0 && s.residue > 0)) continue;
      untried_.erase(untried_.begin() + std::ptrdiff_t(i));
      ladder_.sections.push_back(std::move(s));
      if (run(ladder_.sections.back().rest)) return true;
      ladder_.sections.pop_back();
      untried_.insert(untried_.begin() + std::ptrdiff_t(i), p);
    }
    return false;
  }

 private:
  std::vector<double> untried_;
  int sectionsLeft_;
  ExactLadder<Real>& ladder_;
};

// Calls `work` with a value of the extended type of the given width.
template <class Work>
auto withWidth(int bits, Work&& work) {
  switch (bits) {
    case 128:
      return work(ExtendedReal<128>());
    case 192:
      return work(ExtendedReal<192>());
    case 256:
      return work(ExtendedReal<256>());
    case 384:
      return work(ExtendedReal<384>());
    case 512:
      return work(ExtendedReal<512>());
    case 1024:
      return work(ExtendedReal<1024>());
    default:
      throw ExtractionError("ladder extraction: no extended precision of " + std::to_string(bits) +
                            " bits");
  }
}

int widthFor(const CharacteristicFunction& f, const LadderTermination& termination, int bits) {
  if (bits != 0) return bits;
  const int chosen = extractionBits(f, termination);
  if (chosen == 0)
    throw ExtractionError("ladder extraction: the attenuation needs more precision than " +
                          std::to_string(kReferenceBits) + " bits");
  return chosen;
}

}  // namespace

int extractionBits(Approximation approximation, int order, double attenuationDb,
                   TerminationClass terminations) {
  const LostBits& lost = lostBitsOf(approximation, terminations);
  if (order < 0 || order >= int(lost.upToCap.size())) return 0;
  const std::size_t n = std::size_t(order);
  double worst = lost.upToCap[n];
  if (attenuationDb > lost.capDb)
    worst = std::max(worst, lost.beyondCap[n] + (attenuationDb - lost.capDb) / kDbPerLostBitBeyond);
  const double needed = worst + kDoubleBits + kMarginBits;
  for (int bits : kExtractionWidths)
    if (bits >= needed) return bits;
  return 0;
}

int extractionBits(const CharacteristicFunction& f, const LadderTermination& termination) {
  return extractionBits(f.approximation, f.order, smallestStopBandLossDb(f),
                        terminationClass(f, termination));
}

TerminationClass terminationClass(const CharacteristicFunction& f,
                                  const LadderTermination& termination) {
  if (termination.loadOhms == 1.0) return TerminationClass::kEqual;
  return termination.splitZeros && f.order % 2 != 0 ? TerminationClass::kUnequalSplit
                                                    : TerminationClass::kUnequal;
}

ExtractedLadder extractLadder(const CharacteristicFunction& f,
                              const std::vector<double>& trapSequence,
                              const LadderTermination& termination, int bits) {
  const int width = widthFor(f, termination, bits);
  return withWidth(width, [&](auto real) {
    return exactLadder<decltype(real)>(f, trapSequence, termination).rounded();
  });
}

std::optional<ExtractedLadder> extractRealisableLadder(const CharacteristicFunction& f,
                                                       const std::vector<double>& preferred,
                                                       int maxSections,
                                                       const LadderTermination& termination,
                                                       int bits) {
  checkSequence(f, preferred);
  const int width = widthFor(f, termination, bits);
  return withWidth(width, [&](auto real) -> std::optional<ExtractedLadder> {
    using Real = decltype(real);
    ExactLadder<Real> ladder;
    const Admittance<Real> y = openLadder(f, ladder, termination);
    if (ladder.seriesInductance && !(*ladder.seriesInductance > 0)) return std::nullopt;
    TrapSearch<Real> search(preferred, maxSections, f.order, ladder);
    if (!search.run(y)) return std::nullopt;
    return ladder.rounded();
  });
}

double extractionLostBits(const CharacteristicFunction& f, const std::vector<double>& trapSequence,
                          int bits, const LadderTermination& termination) {
  using Reference = ExtendedReal<kReferenceBits>;
  const std::vector<Reference> reference =
      exactLadder<Reference>(f, trapSequence, termination).values();
  const std::vector<Reference> values = withWidth(bits, [&](auto real) {
    std::vector<Reference> v;
    for (const auto& x : exactLadder<decltype(real)>(f, trapSequence, termination).values())
      v.push_back(Reference(x));
    return v;
  });
  Reference largest(0);
  for (std::size_t i = 0; i < values.size(); ++i)
    largest = std::max(largest, Reference(abs(values[i] / reference[i] - 1)));
  return largest > 0 ? bits + static_cast<double>(log2(largest)) : 0.0;
}

}  // namespace filtercalc
