#include "design/making/coupled_resonators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

#include "circuit/circuit_response.h"
#include "design/making/coupled_correction.h"
#include "design/parts/resonator_alignment.h"
#include "engine/terminations.h"
#include "design/values/quantity_text.h"
#include "platform/formatted_text.h"

namespace filtercalc {
namespace {

// The continuation: the largest fraction of the bandwidth tried first is
// halved this many times at most; its steps shrink to this fraction of the
// bandwidth at least.
constexpr int kContinuationStarts = 5;
constexpr double kSmallestContinuationStep = 1e-3;
constexpr int kMostContinuationSteps = 80;
// The bisection of the widest bandwidth: to this relative width.
constexpr double kWidestTolerance = 1e-4;
// The search of the inductance that lifts a small capacitor: rounds of the
// correction's factor, bisection steps of the narrow-band design in each
// (to a relative width of ~1e-9 over a range of 1e6), the relative change
// of the inductance at which it has settled, and how far inside the
// range's lower end (where an end coupling's part becomes infinite) it
// starts.
constexpr int kLiftRounds = 8;
constexpr int kLiftBisections = 50;
constexpr double kLiftTolerance = 1e-7;
constexpr double kRangeInside = 1e-6;

// An engineering value with its unit, to six digits: "24.4666 nH", "1.5 pF".
std::string engineering(double value, const char* unit) { return quantityText(value, unit, 6); }

// The coupled form realised at one bandwidth: the narrow-band circuit and
// its corrected values.
struct Realised {
  NarrowBandCoupling coupling;
  InductanceRange range;
  double inductance;
  InductanceChoice choice;
  CoupledCircuit narrow;
  CoupledCorrectionValues corrected;
  bool continued = false;
};

struct Attempt {
  std::optional<Realised> realised;
  CoupledError::Reason reason = CoupledError::Reason::kTooWide;
  std::string why;
  std::optional<InductanceRange> range;
};

bool isAllPole(const PrototypeLadder& ladder) {
  return std::none_of(ladder.elements.begin(), ladder.elements.end(), [](const PrototypeElement& e) {
    return e.kind == PrototypeElement::Kind::kSeriesTrap;
  });
}

// The narrow-band circuit at bandwidth W, or why there is none.
Attempt narrowBand(const PrototypeDesign& p, const CoupledSpec& spec, double bandwidthHertz) {
  Attempt a;
  Realised r;
  r.coupling = narrowBandCoupling(p.ladder, bandwidthHertz / spec.centreHertz);
  if (!resonatorsKeepCapacitance(r.coupling)) {
    a.why = "its couplings take more than a resonator's whole capacitance";
    return a;
  }
  r.range = inductanceRange(spec.topology, r.coupling, spec.centreHertz, spec.sourceOhms,
                            spec.loadOhms);
  if (r.range.empty()) {
    a.why = "its external Q is too low for the end couplings at any inductance";
    return a;
  }
  if (spec.inductanceHenries) {
    r.inductance = *spec.inductanceHenries;
    r.choice = InductanceChoice::kGiven;
  } else {
    const DefaultInductance chosen = defaultInductance(spec.topology, r.coupling,
                                                       spec.centreHertz, spec.sourceOhms,
                                                       spec.loadOhms);
    r.inductance = chosen.henries;
    r.choice = chosen.matchedReactance ? InductanceChoice::kMatchedReactance
                                       : InductanceChoice::kRangeMiddle;
  }
  if (!(r.inductance > r.range.lowest && r.inductance < r.range.highest)) {
    a.reason = CoupledError::Reason::kInductanceOutOfRange;
    a.range = r.range;
    a.why = formatted("the end couplings of the %s form reach inductances from %s to %s only",
                      topologyName(spec.topology), engineering(r.range.lowest, "H").c_str(),
                      engineering(r.range.highest, "H").c_str());
    return a;
  }
  const std::optional<CoupledLayout> layout =
      narrowBandLayout(spec.topology, r.coupling, spec.centreHertz, r.inductance,
                       spec.sourceOhms, spec.loadOhms);
  if (!layout) {
    a.why = "a resonator's capacitor would not be positive";
    return a;
  }
  r.narrow = layOutCoupled(*layout);
  a.realised = std::move(r);
  return a;
}

// The correction's target at bandwidth W; with the parts' losses (a
// predistorted prototype) at the design's own bandwidth only, whose
// dissipation the prototype was predistorted for.
CorrectionTarget targetOf(const PrototypeDesign& p, const CoupledSpec& spec, double bandwidth) {
  CorrectionTarget t{p.function, spec.centreHertz, bandwidth};
  if (spec.dissipated) {
    t.dissipated = spec.dissipated;
    if (bandwidth != spec.bandwidthHertz) t.dissipated->quality = PartQuality{};
  }
  return t;
}

bool sameStructure(const CoupledStructure& a, const CoupledStructure& b) {
  return a.input == b.input && a.output == b.output;
}

// The form at bandwidth W, corrected: from the narrow-band values, or by
// continuation from a narrower band where Newton's method starts too far
// off (the correction of each step the start of the next).
Attempt realise(const PrototypeDesign& p, const CoupledSpec& spec, double bandwidthHertz) {
  Attempt a = narrowBand(p, spec, bandwidthHertz);
  if (!a.realised) return a;
  Realised& r = *a.realised;
  CorrectionOutcome direct =
      correctCoupled(r.narrow.circuit, r.narrow.structure, targetOf(p, spec, bandwidthHertz));
  if (direct.corrected) {
    r.corrected = std::move(*direct.corrected);
    return a;
  }
  if (direct.withLosses) {
    // The lossless stage held: a narrower band would not help the losses.
    a.realised.reset();
    a.reason = CoupledError::Reason::kTooWide;
    a.why = direct.failure;
    return a;
  }
  // The continuation's start: the widest of W/2, W/4, ... that corrects.
  double t = 0.5;
  std::vector<double> factors;
  bool started = false;
  for (int i = 0; i < kContinuationStarts && !started; ++i) {
    const Attempt narrower = narrowBand(p, spec, t * bandwidthHertz);
    if (narrower.realised &&
        sameStructure(narrower.realised->narrow.structure, r.narrow.structure)) {
      const CorrectionOutcome c =
          correctCoupled(narrower.realised->narrow.circuit, narrower.realised->narrow.structure,
                         targetOf(p, spec, t * bandwidthHertz));
      if (c.corrected) factors = c.corrected->factors, started = true;
    }
    if (!started) t /= 2.0;
  }
  double step = (1.0 - t) / 4.0;
  for (int i = 0; started && i < kMostContinuationSteps && step >= kSmallestContinuationStep;
       ++i) {
    const double next = std::min(1.0, t + step);
    const Attempt there = narrowBand(p, spec, next * bandwidthHertz);
    std::optional<CoupledCorrectionValues> c;
    if (there.realised && sameStructure(there.realised->narrow.structure, r.narrow.structure)) {
      c = correctCoupled(there.realised->narrow.circuit, there.realised->narrow.structure,
                         targetOf(p, spec, next * bandwidthHertz), factors)
              .corrected;
    }
    if (!c) {
      step /= 2.0;
      continue;
    }
    factors = c->factors;
    t = next;
    step *= 1.5;
    if (t == 1.0) {
      r.corrected = std::move(*c);
      r.continued = true;
      return a;
    }
  }
  a.realised.reset();
  a.reason = CoupledError::Reason::kTooWide;
  a.why = direct.failure + " at this bandwidth, nor by continuation from a narrower one";
  return a;
}

CoupledFigures figuresOf(const LadderCircuit& circuit, const std::vector<double>& values,
                         const CoupledRequirement& q) {
  CoupledFigures f{};
  const BandCheck check = checkBands(circuit, values, q.edges);
  f.pass = check.pass;
  f.stop = check.stop;
  const LadderResponse response(circuit, values);
  const double edges[4] = {q.edges.bottomMinusL, q.edges.cutoutMinusU, q.edges.cutoutPlusU,
                           q.edges.bottomPlusL};
  for (int i = 0; i < 4; ++i) f.edgeLossDb[i] = response.lossDb(edges[i]);
  f.meets = f.pass.lossDb <= q.rippleDb + kCoupledCheckMarginDb &&
            f.stop.lossDb >= q.attenuationDb - kCoupledCheckMarginDb;
  return f;
}

// The value of the part labelled `label` at inductance L, narrow-band or
// corrected, or nullopt where the form cannot be made there or has no such
// part.
std::optional<double> valueAt(const PrototypeDesign& p, CoupledSpec spec,
                              const std::string& label, double inductance, bool corrected) {
  spec.inductanceHenries = inductance;
  const Attempt a = corrected ? realise(p, spec, spec.bandwidthHertz)
                              : narrowBand(p, spec, spec.bandwidthHertz);
  if (!a.realised) return std::nullopt;
  const LadderCircuit& c = a.realised->narrow.circuit;
  for (size_t i = 0; i < c.parts.size(); ++i) {
    if (c.parts[i].label != label) continue;
    return corrected ? a.realised->corrected.values[i] : c.parts[i].value;
  }
  return std::nullopt;
}

// The inductance at which the capacitor `label` reaches `wanted`, below L.
// Every capacitor of either form grows as L falls (narrow_band_design.h),
// and the correction changes it by a factor that varies slowly with L. So:
// the narrow-band inductance for wanted / factor, by bisection of the cheap
// narrow-band design, then the factor there, until the inductance settles.
std::optional<double> liftingInductance(const PrototypeDesign& p, const CoupledSpec& spec,
                                        const std::string& label, double inductance) {
  const double wanted = spec.smallestCapacitorFarads;
  const InductanceRange range =
      narrowBand(p, spec, spec.bandwidthHertz).realised->range;
  double factor = 1.0, lifted = inductance;
  for (int round = 0; round < kLiftRounds; ++round) {
    // The narrow-band value falls with L: bisect between the range's lower
    // end and L.
    double low = range.lowest * (1.0 + kRangeInside), high = inductance;
    const std::optional<double> most = valueAt(p, spec, label, low, false);
    if (!most || *most * factor < wanted) return std::nullopt;
    for (int i = 0; i < kLiftBisections; ++i) {
      const double middle = std::sqrt(low * high);
      const std::optional<double> v = valueAt(p, spec, label, middle, false);
      if (!v) return std::nullopt;
      (*v * factor >= wanted ? low : high) = middle;
    }
    const double previous = lifted;
    lifted = low;
    const std::optional<double> narrow = valueAt(p, spec, label, lifted, false);
    const std::optional<double> corrected = valueAt(p, spec, label, lifted, true);
    if (!narrow || !corrected) return std::nullopt;
    factor = *corrected / *narrow;
    if (std::fabs(lifted / previous - 1.0) < kLiftTolerance && *corrected >= wanted) {
      return lifted;
    }
  }
  return std::nullopt;
}

CoupledError errorOf(const Attempt& a, const PrototypeDesign& p, const CoupledSpec& spec) {
  CoupledError e{a.reason, {}, a.range, std::nullopt};
  const std::string form =
      formatted("no %s %s form of order %d", std::string(approximationName(p.approximation)).c_str(),
                topologyName(spec.topology), p.order);
  if (a.reason == CoupledError::Reason::kTooWide) {
    // (A predistorted prototype holds for its own band only: no widest.)
    if (!spec.dissipated) e.widestPassWidthHertz = widestCoupledPassWidth(p, spec);
    const double pass = spec.requirement.edges.cutoutPlusU - spec.requirement.edges.cutoutMinusU;
    e.message = form + formatted(" for a pass band of %s (%.4g %%): ", engineering(pass, "Hz").c_str(),
                                 100.0 * pass / spec.centreHertz) +
                a.why;
    if (e.widestPassWidthHertz) {
      e.message += formatted("; the widest pass band it can be made for at %s is %s (%.4g %%)",
                             engineering(spec.centreHertz, "Hz").c_str(),
                             engineering(*e.widestPassWidthHertz, "Hz").c_str(),
                             100.0 * *e.widestPassWidthHertz / spec.centreHertz);
    }
  } else {
    e.message = form + formatted(" with %s inductors: ",
                                 engineering(spec.inductanceHenries.value_or(0.0), "H").c_str()) +
                a.why;
  }
  return e;
}

}  // namespace

std::string inductanceReason(InductanceChoice choice, double rs, double rl) {
  switch (choice) {
    case InductanceChoice::kGiven:
      return "as given";
    case InductanceChoice::kMatchedReactance:
      return formatted("the resonators' reactance at the centre equal to the terminations' "
                       "(%.6g ohm), in the middle of the range the end couplings reach",
                       std::sqrt(rs * rl));
    case InductanceChoice::kRangeMiddle:
      return "the geometric middle of the range the end couplings reach (a reactance equal to "
             "the terminations' lies outside it)";
  }
  return "";
}

CoupledOutcome designCoupledOrder(const PrototypeDesign& prototype, const CoupledSpec& spec) {
  if (!isAllPole(prototype.ladder)) {
    return {std::nullopt,
            CoupledError{CoupledError::Reason::kNotAllPole,
                         formatted("a %s prototype has traps, which a coupled form has no place "
                                   "for: only the all-pole approximations (Chebyshev, "
                                   "Butterworth, Bessel, Legendre) make one",
                                   std::string(approximationName(prototype.approximation)).c_str()),
                         std::nullopt, std::nullopt}};
  }
  const Attempt a = realise(prototype, spec, spec.bandwidthHertz);
  if (!a.realised) return {std::nullopt, errorOf(a, prototype, spec)};
  const Realised& r = *a.realised;

  CoupledDesign d;
  d.circuit = r.narrow.circuit;
  d.structure = r.narrow.structure;
  const std::vector<double>& values = r.corrected.values;
  for (size_t i = 0; i < d.circuit.parts.size(); ++i) d.circuit.parts[i].value = values[i];
  for (size_t i = 0; i < d.circuit.resonators.size(); ++i) {
    d.circuit.resonators[i].targetHertz =
        alignmentHertz(d.circuit, d.structure, values, static_cast<int>(i), spec.centreHertz);
  }

  CoupledReport& report = d.report;
  report.topology = spec.topology;
  report.order = prototype.order;
  report.centreHertz = spec.centreHertz;
  report.bandwidthHertz = spec.bandwidthHertz;
  report.inductanceHenries = r.inductance;
  report.inductanceChoice = r.choice;
  report.inductanceRange = r.range;
  report.coupling = r.coupling;
  report.inputMatching = d.structure.input;
  report.outputMatching = d.structure.output;
  report.narrowBandValues = r.narrow.circuit.values();
  {
    LadderCircuit narrow = r.narrow.circuit, corrected = d.circuit;
    if (spec.dissipated) narrow.quality = corrected.quality = spec.dissipated->quality;
    report.narrowBand = figuresOf(narrow, report.narrowBandValues, spec.requirement);
    report.corrected = figuresOf(corrected, values, spec.requirement);
  }
  report.correctionSteps = r.corrected.steps;
  report.continued = r.continued;
  report.flatLossDb = r.corrected.flatLossDb;
  for (size_t i = 0; i < d.circuit.parts.size(); ++i) {
    const Part& part = d.circuit.parts[i];
    if (part.type != PartType::kCapacitor || !(part.value < spec.smallestCapacitorFarads)) continue;
    report.smallCapacitors.push_back(
        {part.label, part.value, liftingInductance(prototype, spec, part.label, r.inductance)});
  }
  return {std::move(d), std::nullopt};
}

int lowestCoupledOrderReaching(const PrototypeSpec& p) {
  for (int order = kLowestPrototypeOrder; order < kHighestPrototypeOrder; ++order) {
    if (designAttenuationDb(p.approximation, order, p.rippleDb, p.k) >= p.attenuationDb) {
      return order;
    }
  }
  return kHighestPrototypeOrder;
}

PrototypeDesign plainPrototype(const PrototypeSpec& prototype) {
  return designPrototype(prototype);
}

PrototypeSpec coupledPrototypeSpec(PrototypeSpec p, int order) {
  p.order = order;
  p.loadOhms = p.approximation == Approximation::kChebyshev && order % 2 == 0
                   ? loadRatioOfMismatch(p.rippleDb)
                   : 1.0;
  return p;
}

CoupledOutcome designLowestCoupledOrder(const PrototypeSpec& prototype, const CoupledSpec& spec,
                                        std::optional<int> firstOrder,
                                        const PrototypeSource& source) {
  int first = kLowestPrototypeOrder;
  try {
    first = firstOrder.value_or(lowestCoupledOrderReaching(prototype));
  } catch (const DesignError& error) {
    return {std::nullopt, CoupledError{CoupledError::Reason::kPrototype, error.what(),
                                       std::nullopt, std::nullopt}};
  }
  double bestStop = -std::numeric_limits<double>::infinity();
  int bestOrder = first;
  for (int order = std::max(first, kLowestPrototypeOrder); order <= kHighestPrototypeOrder;
       ++order) {
    PrototypeDesign design;
    try {
      design = source(coupledPrototypeSpec(prototype, order));
    } catch (const DesignError& error) {
      return {std::nullopt, CoupledError{CoupledError::Reason::kPrototype, error.what(),
                                         std::nullopt, std::nullopt}};
    }
    CoupledOutcome outcome = designCoupledOrder(design, spec);
    if (!outcome.design || outcome.design->report.corrected.meets) return outcome;
    if (outcome.design->report.corrected.stop.lossDb > bestStop) {
      bestStop = outcome.design->report.corrected.stop.lossDb;
      bestOrder = order;
    }
  }
  return {std::nullopt,
          CoupledError{CoupledError::Reason::kNoOrder,
                       formatted("no %s %s form up to order %d reaches %g dB from the stop edges "
                                 "on (the most, at order %d, is %.2f dB)",
                                 std::string(approximationName(prototype.approximation)).c_str(),
                                 topologyName(spec.topology), kHighestPrototypeOrder,
                                 spec.requirement.attenuationDb, bestOrder, bestStop),
                       std::nullopt, std::nullopt}};
}

std::optional<double> widestCoupledPassWidth(const PrototypeDesign& prototype,
                                             const CoupledSpec& asked) {
  // With the inductance free: the widest band some inductance makes.
  CoupledSpec spec = asked;
  spec.inductanceHenries.reset();
  const double passOverW = std::sqrt(prototype.k);
  const auto works = [&](double bandwidth) {
    return realise(prototype, spec, bandwidth).realised.has_value();
  };
  // A width that works, halving from the asked one, and one that fails.
  double good = spec.bandwidthHertz, bad = spec.bandwidthHertz;
  if (works(good)) {
    while (bad < 4.0 * spec.centreHertz && works(bad * 2.0)) bad *= 2.0;
    good = bad, bad *= 2.0;
  } else {
    bool found = false;
    for (int i = 0; i < 30 && !found; ++i) {
      good /= 2.0;
      found = works(good);
      if (!found) bad = good;
    }
    if (!found) return std::nullopt;
  }
  while (bad / good - 1.0 > kWidestTolerance) {
    const double middle = std::sqrt(good * bad);
    (works(middle) ? good : bad) = middle;
  }
  return good * passOverW;
}

double centreLossDb(const CoupledDesign& design, const PartQuality& quality) {
  LadderCircuit circuit = design.circuit;
  circuit.quality = quality;
  return insertionLossDb(circuit, circuit.values(), design.report.centreHertz);
}

}  // namespace filtercalc
