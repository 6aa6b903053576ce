#include "engine/prototype_design.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/bessel_function.h"
#include "engine/chebyshev_function.h"
#include "engine/elliptic_function.h"
#include "engine/ladder_extraction.h"
#include "engine/legendre_function.h"
#include "engine/spectral_factorisation.h"
#include "engine/terminations.h"
#include "engine/trap_order.h"

namespace filtercalc {

namespace {

using Reason = DesignError::Reason;

// The shortest text that reads back as v.
std::string number(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general).ptr;
  return std::string(text, end);
}

// v to 7 significant digits, which read back within kOwnLoadRatioTolerance.
std::string ratio(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 7).ptr;
  return std::string(text, end);
}

void checkDomain(int order, double rippleDb, double k) {
  if (order < kLowestPrototypeOrder || order > kHighestPrototypeOrder)
    throw DesignError(Reason::kOutOfRange, "order " + std::to_string(order) + " outside " +
                                               std::to_string(kLowestPrototypeOrder) + " to " +
                                               std::to_string(kHighestPrototypeOrder));
  if (!(rippleDb >= kLowestPrototypeRippleDb && rippleDb <= kHighestPrototypeRippleDb))
    throw DesignError(Reason::kOutOfRange, "ripple " + number(rippleDb) + " dB outside " +
                                               number(kLowestPrototypeRippleDb) + " to " +
                                               number(kHighestPrototypeRippleDb) + " dB");
  if (!(k > 0.0 && k < 1.0))
    throw DesignError(Reason::kOutOfRange, "k " + number(k) + " outside (0, 1)");
}

void checkLoad(double loadOhms) {
  if (!(loadOhms >= kLowestPrototypeLoadOhms && loadOhms <= kHighestPrototypeLoadOhms))
    throw DesignError(Reason::kOutOfRange, "load " + number(loadOhms) + " ohm outside " +
                                               number(kLowestPrototypeLoadOhms) + " to " +
                                               number(kHighestPrototypeLoadOhms) + " ohm");
}

void checkAttenuation(double attenuationDb) {
  if (!(attenuationDb > 0.0 && std::isfinite(attenuationDb)))
    throw DesignError(Reason::kOutOfRange,
                      "attenuation " + number(attenuationDb) + " dB not above 0");
}

void checkSpec(const PrototypeSpec& s) {
  checkDomain(s.order, s.rippleDb, s.k);
  checkLoad(s.loadOhms);
  if (s.approximation == Approximation::kInverseChebyshev) checkAttenuation(s.attenuationDb);
}

std::string designName(const PrototypeSpec& s) {
  std::string name = "the " + std::string(approximationName(s.approximation)) +
                     " design of order " + std::to_string(s.order) + ", ripple " +
                     number(s.rippleDb) + " dB, k " + number(s.k);
  if (s.loadOhms != 1.0) name += ", load " + number(s.loadOhms) + " ohm";
  return name;
}

// Loss at DC: the even Chebyshev function.
bool hasLossAtDc(Approximation a, int order) {
  return a == Approximation::kChebyshev && order % 2 == 0;
}

bool isOwnLoad(double rippleDb, double loadOhms) {
  const double own = loadRatioOfMismatch(rippleDb);
  return std::fabs(loadOhms / own - 1.0) <= kOwnLoadRatioTolerance ||
         std::fabs(loadOhms * own - 1.0) <= kOwnLoadRatioTolerance;
}

// The ripple and the flat loss the function is made with (prototype_design.h).
struct Terms {
  double rippleDb;
  double flatLossDb;
};

Terms termsOf(const PrototypeSpec& s) {
  if (!hasLossAtDc(s.approximation, s.order)) return {s.rippleDb, mismatchLossDb(s.loadOhms)};
  if (!isOwnLoad(s.rippleDb, s.loadOhms)) {
    const double own = loadRatioOfMismatch(s.rippleDb);
    throw DesignError(Reason::kUnrealisable,
                      designName(s) + " has its ripple at DC and is realisable only between "
                                      "terminations in the ratio " +
                          ratio(own) + " or " + ratio(1.0 / own) + " (load over source), not " +
                          number(s.loadOhms));
  }
  return {mismatchLossDb(s.loadOhms), 0.0};
}

double attenuationOf(Approximation a, int order, double rippleDb, double k) {
  switch (a) {
    case Approximation::kElliptic:
      return ladderEllipticAttenuationDb(order, rippleDb, k);
    case Approximation::kChebyshev:
      return chebyshevAttenuationDb(order, rippleDb, k);
    case Approximation::kInverseChebyshev:
      return inverseChebyshevAttenuationDb(order, rippleDb, k);
    case Approximation::kButterworth:
      return butterworthAttenuationDb(order, rippleDb, k);
    case Approximation::kBessel: {
      const CharacteristicFunction f = besselFunction(order, rippleDb, k);
      return lossDb(f, f.stopEdge);
    }
    case Approximation::kLegendre: {
      const CharacteristicFunction f = legendreFunction(order, rippleDb, k);
      return lossDb(f, f.stopEdge);
    }
  }
  return 0.0;
}

CharacteristicFunction functionOf(const PrototypeSpec& s, double rippleDb) {
  switch (s.approximation) {
    case Approximation::kElliptic:
      return ladderEllipticFunction(s.order, rippleDb, s.k);
    case Approximation::kChebyshev:
      return chebyshevFunction(s.order, rippleDb, s.k);
    case Approximation::kInverseChebyshev:
      return inverseChebyshevFunction(s.order, rippleDb, s.k, s.attenuationDb);
    case Approximation::kButterworth:
      return butterworthFunction(s.order, rippleDb, s.k);
    case Approximation::kBessel:
      return besselFunction(s.order, rippleDb, s.k);
    case Approximation::kLegendre:
      return legendreFunction(s.order, rippleDb, s.k);
  }
  return {};
}

// The function of the spec, checked against its own closed forms: its
// ripple (at most the ripple for inverse Chebyshev) and its attenuation by
// a second route (elliptic: the degree equation; the others: the closed
// form at the stop edge, or the stop band's level). Where they disagree,
// double no longer holds the function (k far below 1e-100, say).
CharacteristicFunction checkedFunction(const PrototypeSpec& s, const Terms& terms,
                                       double& attenuationDb) {
  CharacteristicFunction f = functionOf(s, terms.rippleDb);
  attenuationDb = attenuationOf(s.approximation, s.order, terms.rippleDb, s.k);
  if (s.approximation == Approximation::kInverseChebyshev)
    attenuationDb = std::min(attenuationDb, s.attenuationDb);
  constexpr double kAgreement = 1e-9;
  const double ripple = largestPassBandLossDb(f);
  const bool rippleHolds = s.approximation == Approximation::kInverseChebyshev
                               ? ripple <= terms.rippleDb * (1.0 + kAgreement)
                               : std::fabs(ripple - terms.rippleDb) <= kAgreement * terms.rippleDb;
  if (!rippleHolds)
    throw std::domain_error("the characteristic function misses its ripple");
  if (!(std::fabs(smallestStopBandLossDb(f) - attenuationDb) <= kAgreement * attenuationDb))
    throw std::domain_error("the characteristic function misses its attenuation");
  f.flatLossDb = terms.flatLossDb;
  return f;
}

// The ladder with every element positive: for an all-pole function the one
// ladder; for a function with traps the search of the trap sequences,
// which tries the preferred one first, with F1's zeros as the rule places
// them and, for odd ladders into an unequal load, split
// (ladder_extraction.h); nullopt when none is. The search's first branch is
// the preferred sequence, ended at its first element that is not positive,
// so the sequence is not extracted in full beforehand as well.
std::optional<ExtractedLadder> realisedLadder(const CharacteristicFunction& f, double loadOhms) {
  const std::vector<double> preferred = preferredTrapSequence(f);
  if (preferred.empty()) {
    ExtractedLadder ladder = extractLadder(f, preferred, {loadOhms, false});
    if (isRealisable(ladder.ladder)) return ladder;
    return std::nullopt;
  }
  std::vector<LadderTermination> terminations{{loadOhms, false}};
  if (f.order % 2 != 0 && loadOhms != 1.0) terminations.push_back({loadOhms, true});
  for (const LadderTermination& termination : terminations) {
    std::optional<ExtractedLadder> found =
        extractRealisableLadder(f, preferred, kTrapSearchSections, termination);
    if (found && isRealisable(found->ladder)) return found;
  }
  return std::nullopt;
}

DesignError numericalError(const PrototypeSpec& s, const std::exception& e) {
  return DesignError(Reason::kNumerical, designName(s) + ": " + e.what());
}

// work(), its numbers' failures (a function double no longer holds, an
// extraction or a factorisation that fails) thrown as the spec's
// DesignError of Reason::kNumerical.
template <class Work>
auto withNumericalErrors(const PrototypeSpec& s, Work&& work) {
  try {
    return work();
  } catch (const std::domain_error& e) {
    throw numericalError(s, e);
  } catch (const ExtractionError& e) {
    throw numericalError(s, e);
  } catch (const FactorisationError& e) {
    throw numericalError(s, e);
  }
}

}  // namespace

double designAttenuationDb(Approximation approximation, int order, double rippleDb, double k) {
  checkDomain(order, rippleDb, k);
  return attenuationOf(approximation, order, rippleDb, k);
}

std::optional<int> lowestOrderReaching(Approximation approximation, double rippleDb, double k,
                                       double attenuationDb, double loadOhms) {
  checkDomain(kLowestPrototypeOrder, rippleDb, k);
  checkAttenuation(attenuationDb);
  checkLoad(loadOhms);
  for (int order = kLowestPrototypeOrder; order <= kHighestPrototypeOrder; ++order) {
    double ripple = rippleDb;
    if (hasLossAtDc(approximation, order)) {
      if (!isOwnLoad(rippleDb, loadOhms)) continue;
      ripple = mismatchLossDb(loadOhms);
    }
    if (attenuationOf(approximation, order, ripple, k) >= attenuationDb) return order;
  }
  return std::nullopt;
}

CharacteristicFunction prototypeFunction(const PrototypeSpec& spec) {
  checkSpec(spec);
  const Terms terms = termsOf(spec);
  double attenuation = 0.0;
  return withNumericalErrors(spec, [&] { return checkedFunction(spec, terms, attenuation); });
}

PrototypeDesign designPrototype(const PrototypeSpec& spec) {
  checkSpec(spec);
  const Terms terms = termsOf(spec);
  PrototypeDesign design;
  design.approximation = spec.approximation;
  design.order = spec.order;
  design.rippleDb = terms.rippleDb;
  design.k = spec.k;
  design.loadOhms = spec.loadOhms;
  design.mismatchDb = terms.flatLossDb;
  std::optional<ExtractedLadder> ladder = withNumericalErrors(spec, [&] {
    design.function = checkedFunction(spec, terms, design.attenuationDb);
    return realisedLadder(design.function, spec.loadOhms);
  });
  if (!ladder)
    throw DesignError(Reason::kUnrealisable,
                      designName(spec) + " has no ladder with every element positive");
  design.ladder = std::move(ladder->ladder);
  design.trapSequence = std::move(ladder->trapSequence);
  return design;
}

double designAttenuationDb(int order, double rippleDb, double k) {
  return designAttenuationDb(Approximation::kElliptic, order, rippleDb, k);
}

std::optional<int> lowestOrderReaching(double rippleDb, double k, double attenuationDb) {
  return lowestOrderReaching(Approximation::kElliptic, rippleDb, k, attenuationDb);
}

PrototypeDesign designPrototype(int order, double rippleDb, double k) {
  PrototypeSpec spec;
  spec.order = order;
  spec.rippleDb = rippleDb;
  spec.k = k;
  return designPrototype(spec);
}

}  // namespace filtercalc
