#include "design/making/predistorted_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "circuit/circuit_response.h"
#include "design/making/coupled_synthesis.h"
#include "design/making/dissipation_correction.h"
#include "design/parts/part_losses.h"
#include "design/values/coupled_form.h"
#include "design/values/requirement_check.h"
#include "engine/characteristic_function.h"
#include "engine/prototype_design.h"
#include "engine/terminations.h"
#include "platform/formatted_text.h"

namespace filtercalc {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The correction starts from the ladder into a load this much farther from
// 1 ohm than its own (dissipation_correction.h), and where it does not
// converge from there, from farther still. Once it has, the load is moved
// back towards the own load (or straight to the entered load where that
// lies farther from the source's resistance: no resistor then), half the
// way at a time, and half as far again where the correction (the load
// held) does not converge there: at most kLoadSteps corrections, down to
// steps of kLeastLoadStep of the way. The nearer the own load, the less
// the flat loss (predistortion.h, the terminations). The corrected family
// ends short of the own load (for the typical BPF of order 7 at Q 1000,
// 6 % short), which the steps approach.
constexpr double kStartsBeyondOwnLoad[] = {1.1, 1.5, 2.0, 3.0};
// A coupled form starts from the classical predistorted design, the
// prototype into its own load (Zverev's tables), whose correction with
// the losses in the loop keeps the flat loss free (coupled_correction.h),
// and from loads farther out where it does not converge.
constexpr double kCoupledStartsBeyondOwnLoad[] = {1.0, 1.1, 1.5, 2.0, 3.0};
constexpr int kLoadSteps = 12;
constexpr double kLeastLoadStep = 1.0 / 64.0;
// The DC node of the HPF's correction, in the prototype's variable, and
// the BRF's, as a fraction of its lower pass edge: far enough from the
// band to stand for DC, near enough for the simulation.
constexpr double kHighPassDcNode = 1e-9;
constexpr double kBandRejectDcNode = 1e-3;
// Loads that differ by less than this, relatively, are the same: no
// resistor between them.
constexpr double kSameLoad = 1e-12;

// "parts of Q 100", "inductors of Q 100 and capacitors of Q 400",
// "inductors of Q 100 (lossless capacitors)".
std::string qualityText(const BuildOptions& build) {
  const auto q = [](double value) { return formatted("%g", value); };
  if (build.inductorQ && build.capacitorQ) {
    if (*build.inductorQ == *build.capacitorQ) return "parts of Q " + q(*build.inductorQ);
    return "inductors of Q " + q(*build.inductorQ) + " and capacitors of Q " + q(*build.capacitorQ);
  }
  if (build.inductorQ) return "inductors of Q " + q(*build.inductorQ) + " (lossless capacitors)";
  return "capacitors of Q " + q(*build.capacitorQ) + " (lossless inductors)";
}

// The same with every given Q times `scale`, as a requirement: "a Q above
// 239.3", "inductors of Q above 120.2 and capacitors of Q above 480.9".
std::string qualityAboveText(const BuildOptions& build, double scale) {
  const auto q = [scale](double value) { return formatted("%.1f", value * scale); };
  if (build.inductorQ && build.capacitorQ) {
    if (*build.inductorQ == *build.capacitorQ) return "a Q above " + q(*build.inductorQ);
    return "inductors of Q above " + q(*build.inductorQ) + " and capacitors of Q above " +
           q(*build.capacitorQ);
  }
  if (build.inductorQ) return "inductors of Q above " + q(*build.inductorQ);
  return "capacitors of Q above " + q(*build.capacitorQ);
}

// What every order of the request shares.
struct Context {
  const DesignRequest& request;
  PrototypeScaling scaling;
  double rippleDb = 0.0;
  FilterDesign skeleton{};  // the requirement, the edges, the centre
  KindDissipation dissipation{};
  double enteredLoadOhms = 0.0;    // built
  double prototypeLoadOhms = 1.0;  // the entered load in the prototype's terms
  bool withMargins = false;
};

PrototypeSpec specOf(const Context& c, int order) {
  PrototypeSpec spec;
  spec.approximation = c.request.synthesis.approximation;
  spec.order = order;
  spec.rippleDb = c.rippleDb;
  spec.k = c.scaling.k;
  spec.attenuationDb = c.request.requirement.attenuationDb;
  spec.loadOhms = c.prototypeLoadOhms;
  return spec;
}

// The load of a ladder that ends in r over the 1 ohm source, built.
double builtLoadOhms(const Context& c, double r) {
  return c.scaling.ohms * (builtAsDual(c.scaling.kind, c.request.synthesis.dual) ? 1.0 / r : r);
}

// The frequencies of the prototype's nodes and the approximation's loss
// there, for the correction of the built circuit (see the header).
void correctionNodes(const Context& c, const CharacteristicFunction& target,
                     std::vector<double>& hertz, std::vector<double>& targetDb) {
  const int n = target.order;
  const double edge = target.passEdge;
  for (int j = 0; j < n; ++j) {
    const double x = edge * std::cos(j * std::numbers::pi / (2.0 * n));
    const double t = lossDb(target, x);
    for (double f : c.scaling.hertzOf(x)) {
      hertz.push_back(f);
      targetDb.push_back(t);
    }
  }
  switch (c.scaling.kind) {
    case FilterType::kHighPass: {
      const double x = kHighPassDcNode * edge;
      hertz.push_back(c.scaling.hertzOf(x).front());
      targetDb.push_back(lossDb(target, x));
      break;
    }
    case FilterType::kBandPass:
      hertz.push_back(c.scaling.centreHertz);
      targetDb.push_back(lossDb(target, 0.0));
      break;
    case FilterType::kBandReject: {
      // Only the low side: with the node at infinity as well the system
      // has no nearby solution.
      const double f = kBandRejectDcNode * c.scaling.designBands().cutoutMinusU;
      hertz.push_back(f);
      targetDb.push_back(lossDb(target, 1.0 / std::fabs(c.scaling.variable().of(f))));
      break;
    }
    case FilterType::kLowPass:
      break;
  }
}

// A predistorted ladder as built, before its verification.
struct Built {
  LadderCircuit circuit;
  PredistortedDesign predistorted;
  double floor = 0.0;
  bool corrected = false;
  double residualDb = 0.0;
  std::optional<CoupledOrigin> coupled;  // a coupled form's
  std::string shortOfShape;  // why a failed shape was not corrected further
};

// Why an order has no design.
enum class Failure { kNone, kFloor, kShape, kStopBand, kEngine };

struct Attempt {
  Failure failure = Failure::kNone;
  std::string why;
  double floor = 0.0;
  std::optional<FilterDesign> design;
  bool meetsEntered = false;  // the entered requirement: the order search's test
};

Requirement verificationOf(const Context& c, double rippleDb, double stopAboveReferenceDb) {
  Requirement q = c.skeleton.requirement;
  q.rippleDb = rippleDb;
  q.guaranteeDb = stopAboveReferenceDb;
  q.judgeFlatness = true;
  q.stopAboveReference = true;
  q.referenceHertz = referenceHertz(c.skeleton);
  q.maxLossDb.reset();
  q.flatLossDb = 0.0;
  return q;
}

PartQuality qualityOf(const Context& c) {
  return {c.request.build.inductorQ, c.request.build.capacitorQ,
          qualityHertz(c.request, c.skeleton)};
}

// The prototype a coupled form realises: the ladder and function of a
// predistorted design.
PrototypeDesign realisedPrototype(const PrototypeSpec& spec, const PredistortedDesign& p) {
  PrototypeDesign d;
  d.approximation = spec.approximation;
  d.order = spec.order;
  d.rippleDb = spec.rippleDb;
  d.k = spec.k;
  d.attenuationDb = spec.attenuationDb;
  d.loadOhms = p.ladder.loadOhms;
  d.function = p.function;
  d.ladder = p.ladder;
  return d;
}

// The coupled form of an order (see the header): the prototype
// predistorted into a load beyond its own (the form's ends transform it,
// whatever it is), from farther out where the form's correction does not
// converge; throws DesignError with the form's line where none does.
Built buildCoupled(const Context& c, const PrototypeSpec& spec) {
  Built b;
  b.floor = dissipationFloor(spec, c.dissipation.form);
  std::string why;
  double startLoad = 0.0;
  for (double beyond : kCoupledStartsBeyondOwnLoad) {
    PredistortedDesign predistorted =
        predistortedPrototypeOf(spec, c.dissipation, FilterType::kBandPass, beyond);
    if (predistorted.ladder.loadOhms == startLoad) continue;
    startLoad = predistorted.ladder.loadOhms;
    CoupledFormOfPrototype form =
        coupledFormOf(c.request, realisedPrototype(spec, predistorted),
                      DissipatedShape{predistorted.target, qualityOf(c)});
    if (!form.circuit) {
      if (why.empty()) why = form.error;
      continue;
    }
    b.circuit = std::move(*form.circuit);
    b.circuit.quality = qualityOf(c);
    b.predistorted = std::move(predistorted);
    b.coupled = std::move(form.origin);
    b.corrected = true;
    return b;
  }
  // No correction with the losses in the loop converges: the form of the
  // prototype into its own load corrected to its lossless response alone,
  // which the verification judges (and names the flatness it reaches).
  PredistortedDesign predistorted =
      predistortedPrototypeOf(spec, c.dissipation, FilterType::kBandPass, 1.0);
  CoupledFormOfPrototype form = coupledFormOf(c.request, realisedPrototype(spec, predistorted),
                                              DissipatedShape{predistorted.target, PartQuality{}});
  if (!form.circuit) throw DesignError(DesignError::Reason::kNumerical, why);
  b.circuit = std::move(*form.circuit);
  b.circuit.quality = qualityOf(c);
  b.predistorted = std::move(predistorted);
  b.coupled = std::move(form.origin);
  b.shortOfShape = why;
  return b;
}

// The ladder of an order (see the header); throws the engine's DesignError.
Built build(const Context& c, const PrototypeSpec& spec) {
  if (c.request.synthesis.coupled) return buildCoupled(c, spec);
  Built b;
  const KindDissipation& k = c.dissipation;
  b.floor = dissipationFloor(spec, k.form);
  const FilterType kind = c.scaling.kind;
  const bool dual = c.request.synthesis.dual;
  if (kind == FilterType::kLowPass) {
    b.predistorted = predistortedPrototypeOf(spec, k, kind);
    PrototypeLadder ladder = b.predistorted.ladder;
    if (k.elements.inductors != k.elements.capacitors) {
      const CorrectedLadder corrected = correctedForDissipation(b.predistorted, k.elements);
      ladder = corrected.ladder;
      b.corrected = true;
      b.residualDb = corrected.residualDb;
    }
    b.circuit = scaledLadder(ladder, spec.order, c.scaling, dual);
    b.circuit.quality = qualityOf(c);
    return b;
  }
  std::vector<double> hertz, target;
  std::optional<CorrectedValues> best;
  double startLoad = 0.0;
  for (double beyond : kStartsBeyondOwnLoad) {
    PredistortedDesign predistorted = predistortedPrototypeOf(spec, k, kind, beyond);
    if (best && predistorted.ladder.loadOhms == startLoad) continue;
    startLoad = predistorted.ladder.loadOhms;
    LadderCircuit circuit = scaledLadder(predistorted.ladder, spec.order, c.scaling, dual);
    circuit.quality = qualityOf(c);
    if (hertz.empty()) correctionNodes(c, predistorted.target, hertz, target);
    CorrectedValues corrected = correctedValues(circuit, circuit.values(), hertz, target, true);
    if (!best || corrected.residualDb < best->residualDb) {
      best = std::move(corrected);
      b.predistorted = std::move(predistorted);
      b.circuit = std::move(circuit);
    }
    if (best->converged) break;
  }
  if (best->converged) {
    // Towards the own load, or to the entered load where that lies
    // farther from the source's resistance (no resistor then), each
    // correction from the last.
    const double r0 = b.predistorted.ownLoadOhms;
    const double own = builtLoadOhms(c, spec.loadOhms >= 1.0 ? r0 : 1.0 / r0);
    const double source = c.scaling.ohms;
    const bool intoEntered =
        mismatchLossDb(c.enteredLoadOhms / source) > mismatchLossDb(own / source);
    const double goal = intoEntered ? c.enteredLoadOhms : own;
    LadderCircuit circuit = b.circuit;
    double fraction = intoEntered ? 1.0 : 0.5;
    for (int step = 0; step < kLoadSteps && fraction >= kLeastLoadStep; ++step) {
      if (best->loadOhms == goal) break;
      circuit.loadOhms = best->loadOhms - (best->loadOhms - goal) * fraction;
      CorrectedValues nearer = correctedValues(circuit, best->values, hertz, target, false);
      if (nearer.converged) {
        best = std::move(nearer);
      } else {
        fraction /= 2.0;
      }
    }
  }
  for (size_t i = 0; i < b.circuit.parts.size(); ++i) b.circuit.parts[i].value = best->values[i];
  b.circuit.loadOhms = best->loadOhms;
  b.corrected = true;
  b.residualDb = best->residualDb;
  return b;
}

// The resistor from the ladder's load to the entered one, appended as a
// branch of its own; the origin's terminations.
void matchLoad(const Context& c, LadderCircuit& circuit, PredistortionOrigin& origin) {
  origin.ladderLoadOhms = circuit.loadOhms;
  const double entered = c.enteredLoadOhms;
  if (std::fabs(circuit.loadOhms - entered) <= kSameLoad * entered) {
    circuit.loadOhms = entered;
    return;
  }
  const MatchingResistor m = matchingResistor(circuit.loadOhms, entered);
  Part part;
  part.label = kMatchingResistorLabel;
  part.type = PartType::kResistor;
  part.value = m.ohms;
  part.branch = static_cast<int>(circuit.branches.size());
  circuit.parts.push_back(part);
  Branch branch;
  branch.placement = m.series ? Placement::kSeries : Placement::kShunt;
  branch.node = circuit.nodeCount;
  branch.network = Network::ofPart(static_cast<int>(circuit.parts.size()) - 1);
  circuit.branches.push_back(branch);
  if (m.series) ++circuit.nodeCount;
  circuit.loadOhms = entered;
  origin.resistorInSeries = m.series;
  origin.resistorOhms = m.ohms;
  origin.resistorLossDb = m.lossDb;
  origin.resistorLabel = kMatchingResistorLabel;
}

// The plain design of the same order with the same parts: its figures.
void plainFigures(const Context& c, PrototypeSpec spec, PredistortionOrigin& origin) {
  if (c.request.synthesis.coupled) {
    // The plain coupled form of the same order (its ends take up an even
    // Chebyshev's own load ratio).
    const CoupledFormOfPrototype plain =
        coupledFormOf(c.request, designPrototype(coupledPrototypeSpec(spec, spec.order)),
                      std::nullopt);
    if (!plain.circuit) throw DesignError(DesignError::Reason::kNumerical, plain.error);
    LadderCircuit circuit = *plain.circuit;
    circuit.quality = qualityOf(c);
    const LossCheck check =
        checkRequirement(circuit, circuit.values(), verificationOf(c, spec.rippleDb, 0.0));
    origin.plainReferenceLossDb = *check.referenceLossDb;
    origin.plainFlatnessDb = *check.passFlatnessDb();
    origin.plainStopAboveReferenceDb = check.bands.stop.lossDb - *check.referenceLossDb;
    return;
  }
  if (spec.approximation == Approximation::kChebyshev && spec.order % 2 == 0) {
    const double own = loadRatioOfMismatch(spec.rippleDb);
    spec.loadOhms = spec.loadOhms >= 1.0 ? own : 1.0 / own;
    origin.plainLoadOhms = builtLoadOhms(c, spec.loadOhms);
  }
  const PrototypeDesign plain = designPrototype(spec);
  LadderCircuit circuit =
      scaledLadder(plain.ladder, spec.order, c.scaling, c.request.synthesis.dual);
  circuit.quality = qualityOf(c);
  const LossCheck check =
      checkRequirement(circuit, circuit.values(), verificationOf(c, spec.rippleDb, 0.0));
  origin.plainReferenceLossDb = *check.referenceLossDb;
  origin.plainFlatnessDb = *check.passFlatnessDb();
  origin.plainStopAboveReferenceDb = check.bands.stop.lossDb - *check.referenceLossDb;
}

Attempt attempt(const Context& c, int order, bool forced, std::optional<int> lowest) {
  Attempt a;
  const PrototypeSpec spec = specOf(c, order);
  const std::string name(approximationName(spec.approximation));
  const KindDissipation& k = c.dissipation;
  try {
    a.floor = dissipationFloor(spec, k.form);
  } catch (const DesignError& error) {
    a.failure = Failure::kEngine;
    a.why = error.what();
    return a;
  }
  if (!(k.mean < a.floor * (1.0 - kFloorMargin))) {
    a.failure = Failure::kFloor;
    return a;
  }
  Built b;
  try {
    b = build(c, spec);
  } catch (const DesignError& error) {
    a.failure = Failure::kEngine;
    a.why = error.what();
    return a;
  }
  const CharacteristicFunction& target = b.predistorted.target;
  PredistortionOrigin origin;
  origin.inverseShift = k.form == DissipationForm::kInverseShift;
  origin.inductorDissipation = k.elements.inductors;
  origin.capacitorDissipation = k.elements.capacitors;
  origin.dissipation = k.mean;
  origin.floor = b.floor;
  const double toFloor = k.mean / b.floor;
  if (c.request.build.inductorQ) origin.floorInductorQ = *c.request.build.inductorQ * toFloor;
  if (c.request.build.capacitorQ) origin.floorCapacitorQ = *c.request.build.capacitorQ * toFloor;
  origin.corrected = b.corrected;
  if (b.corrected && b.coupled) {
    origin.correctedFor = "the coupled form as built with the parts' Q";
    origin.correctionResidualDb = b.residualDb;
  } else if (b.corrected) {
    origin.correctedFor = c.scaling.kind == FilterType::kLowPass ? "unequal Q"
                          : c.scaling.kind == FilterType::kHighPass
                              ? "the high-pass zeros moved off DC"
                              : "the tilt across the band";
    origin.correctionResidualDb = b.residualDb;
  }
  LadderCircuit circuit = std::move(b.circuit);
  matchLoad(c, circuit, origin);

  // The verification, against the design's own figures.
  const double targetAtDc = lossDb(target, 0.0);
  origin.targetFlatnessDb = c.rippleDb;
  origin.targetStopAboveReferenceDb = smallestStopBandLossDb(target) - targetAtDc;
  const Requirement verification = verificationOf(c, origin.targetFlatnessDb, 0.0);
  const LossCheck check = checkRequirement(circuit, circuit.values(), verification);
  origin.referenceLossDb = *check.referenceLossDb;
  origin.flatnessDb = *check.passFlatnessDb();
  origin.stopAboveReferenceDb = check.bands.stop.lossDb - origin.referenceLossDb;
  if (!check.passMet) {
    a.failure = Failure::kShape;
    a.why = formatted(
        "the predistorted %s design of order %d with %s reaches a flatness of "
        "%.4f dB, not the ripple %g dB",
        name.c_str(), order, qualityText(c.request.build).c_str(), origin.flatnessDb,
        origin.targetFlatnessDb);
    if (b.corrected && !b.coupled) {
      a.why += formatted(": the correction for %s stops %.2g dB short of the shape",
                         origin.correctedFor.c_str(), b.residualDb);
    }
    if (!b.shortOfShape.empty()) {
      a.why += " (corrected to the predistorted prototype's lossless response only: " +
               b.shortOfShape + ")";
    }
    return a;
  }
  // The stop band: the guarantee above the reference loss, where the
  // order's approximation reaches it. (The correction of the circuit holds
  // the pass band's nodes; its stop band may move by a few hundredths of a
  // dB, so it is not held to the approximation's own figure.)
  const double guarantee = c.request.requirement.attenuationDb;
  const bool stopMet = origin.stopAboveReferenceDb >= guarantee - kCheckMarginDb;
  const double attenuation = designAttenuationDb(spec.approximation, order, spec.rippleDb, spec.k);
  // (A coupled form of a forced order is shown with its stop band as it
  // is, as the plain form is: its sides are not the approximation's.)
  if (!stopMet && attenuation >= guarantee && !(b.coupled && forced)) {
    a.failure = Failure::kStopBand;
    a.why = formatted(
        "the predistorted %s design of order %d with %s has its stop band only "
        "%.4f dB above its loss at the reference point, not %g dB",
        name.c_str(), order, qualityText(c.request.build).c_str(), origin.stopAboveReferenceDb,
        guarantee);
    return a;
  }
  a.meetsEntered = origin.flatnessDb <= c.request.requirement.rippleDb + kCheckMarginDb && stopMet;
  try {
    plainFigures(c, spec, origin);
  } catch (const DesignError& error) {
    a.failure = Failure::kEngine;
    a.why = std::string("the plain design of the same order: ") + error.what();
    return a;
  }
  origin.extraLossDb = origin.referenceLossDb - origin.plainReferenceLossDb;
  origin.lowestPredistorted = !forced;

  FilterDesign d = c.skeleton;
  d.order = order;
  d.circuit = std::move(circuit);
  d.synthesis = SynthesisOrigin{spec.approximation,
                                spec.k,
                                attenuation,
                                c.request.synthesis.order.has_value(),
                                lowest,
                                // Predistorted, every order takes the
                                // terminations (with its resistor).
                                std::nullopt,
                                std::nullopt,
                                c.request.synthesis.dual,
                                largestPassBandLossDb(target),
                                smallestStopBandLossDb(target),
                                c.rippleDb,
                                c.scaling.designBands(),
                                c.withMargins};
  if (b.coupled) {
    d.coupled = std::move(b.coupled);
    d.tuning = ResonatorTuning::alignment(d.coupled->structure);
    d.requirement.flatLossDb = 0.0;  // each end transforms its own termination
  }
  d.predistortion = std::move(origin);
  a.design = std::move(d);
  return a;
}

// The lowest order whose design attenuation reaches the attenuation, at any
// load.
std::optional<int> lowestReaching(const Context& c) {
  for (int order = kLowestSynthesisOrder; order <= kHighestSynthesisOrder; ++order) {
    try {
      if (designAttenuationDb(c.request.synthesis.approximation, order, c.rippleDb, c.scaling.k) >=
          c.request.requirement.attenuationDb)
        return order;
    } catch (const DesignError&) {
    }
  }
  return std::nullopt;
}

// The line for an order at or beyond the floor.
std::string floorText(const Context& c, int order, double floor) {
  const std::string name(approximationName(c.request.synthesis.approximation));
  return formatted(
      "%s are at or below the floor of predistortion for the %s design of "
      "order %d (ripple %g dB, k %.6g): it needs %s",
      qualityText(c.request.build).c_str(), name.c_str(), order, c.rippleDb, c.scaling.k,
      qualityAboveText(c.request.build, c.dissipation.mean / floor).c_str());
}

}  // namespace

PredistortedDesign predistortedPrototypeOf(const PrototypeSpec& spec,
                                           const KindDissipation& dissipation, FilterType kind,
                                           double beyondOwnLoad) {
  PredistortionSpec p{spec, dissipation.mean, dissipation.form, PredistortedLoad::kEntered};
  if (kind == FilterType::kLowPass) return designPredistorted(p);
  // The circuit will be corrected: start inside the family of exact
  // ladders, beyond the own load (within the loads the engine designs
  // for; at the own load itself where that lies beyond them).
  p.load = PredistortedLoad::kOwn;
  PredistortedDesign own = designPredistorted(p);
  const double r0 = own.ladder.loadOhms;
  double beyond = r0 >= 1.0 ? std::min(r0 * beyondOwnLoad, kHighestPrototypeLoadOhms)
                            : std::max(r0 / beyondOwnLoad, kLowestPrototypeLoadOhms);
  if (mismatchLossDb(spec.loadOhms) > mismatchLossDb(beyond)) beyond = spec.loadOhms;
  if (!(mismatchLossDb(beyond) > mismatchLossDb(r0))) return own;
  p.load = PredistortedLoad::kEntered;
  p.prototype.loadOhms = beyond;
  return designPredistorted(p);
}

KindDissipation kindDissipation(const PrototypeScaling& scaling, const BuildOptions& build,
                                double qHertz, bool dual) {
  // delta = 2 pi f_q / Q in the filter's variable (predistortion.h).
  const double inductors = build.inductorQ ? kTwoPi * qHertz / *build.inductorQ : 0.0;
  const double capacitors = build.capacitorQ ? kTwoPi * qHertz / *build.capacitorQ : 0.0;
  KindDissipation k;
  switch (scaling.kind) {
    case FilterType::kLowPass:
    case FilterType::kHighPass:
      k.form = scaling.kind == FilterType::kLowPass ? DissipationForm::kShift
                                                    : DissipationForm::kInverseShift;
      // The prototype's L becomes an inductor, its C a capacitor (the
      // other way round in the dual ladder).
      k.elements = {(dual ? capacitors : inductors) / scaling.omega0,
                    (dual ? inductors : capacitors) / scaling.omega0};
      k.mean = meanDissipation(k.elements);
      break;
    case FilterType::kBandPass:
    case FilterType::kBandReject: {
      k.form = scaling.kind == FilterType::kBandPass ? DissipationForm::kShift
                                                     : DissipationForm::kInverseShift;
      const double d = (inductors + capacitors) / scaling.omegaBand;
      k.elements = {d, d};
      k.mean = d;
      break;
    }
  }
  return k;
}

std::optional<std::string> refusedPredistortion(const DesignRequest& request) {
  if (!request.synthesis.predistort) return std::nullopt;
  if (!hasTraps(request.synthesis.approximation)) return std::nullopt;
  return "--predistort: only with an all-pole approximation (--approximation chebyshev, "
         "butterworth, bessel or legendre): the transmission zeros of the " +
         std::string(approximationName(request.synthesis.approximation)) +
         " approximation would leave the axis";
}

MadeDesign predistortedDesign(const DesignRequest& request,
                              const std::optional<DesignMargins>& margins) {
  if (const auto refused = refusedPredistortion(request))
    return MadeDesign::failed(kRefusedRequest, *refused);
  const EnteredRequirement& entered = request.requirement;
  const BandEdges edges = bandEdgesOf(entered);
  if (const auto refused = refusedEdges(entered))
    return MadeDesign::failed(kRefusedRequest, *refused);
  Context c{request, prototypeScalingOf(entered, edges), entered.rippleDb};
  // A coupled form's ends transform both terminations: its prototype
  // starts from 1 ohm into a load of its own.
  c.prototypeLoadOhms = request.synthesis.coupled ? 1.0 : prototypeLoadOf(request);
  c.withMargins = margins.has_value();
  if (margins) {
    c.scaling.k = margins->k;
    c.rippleDb = margins->rippleDb;
  }
  FilterDesign& d = c.skeleton;
  d.requirement.kind = entered.kind;
  d.requirement.rippleDb = entered.rippleDb;
  d.requirement.guaranteeDb = entered.attenuationDb;
  d.requirement.edges = edges;
  d.requirement.stopAboveReference = true;
  d.edges = enteredEdgesOf(edges);
  d.impedanceOhms = entered.sourceOhms;
  d.kRequired = c.scaling.k;
  if (isBandKind(entered.kind)) {
    d.centreHertz = c.scaling.centreHertz;
    d.bandwidthHertz = c.scaling.bandwidthHertz;
    d.symmetricEdges = geometricallySymmetric(edges, 1e-9);
  }
  c.enteredLoadOhms = entered.loadOhms ? *entered.loadOhms : entered.sourceOhms;
  c.dissipation =
      kindDissipation(c.scaling, request.build, qualityHertz(request, d), request.synthesis.dual);

  const std::string name(approximationName(request.synthesis.approximation));
  const std::optional<int> lowest = lowestReaching(c);
  const std::optional<int> forced =
      margins ? std::optional(margins->order) : request.synthesis.order;
  // The lowest order from `from` that meets the requirement predistorted
  // with these parts, and the first failure on the way.
  const auto search = [&](int from, std::optional<int> skip) {
    std::pair<std::optional<Attempt>, std::optional<Attempt>> found;
    for (int order = from; order <= kHighestSynthesisOrder; ++order) {
      if (skip && order == *skip) continue;
      Attempt a = attempt(c, order, false, lowest);
      if (a.design && a.meetsEntered) {
        found.first = std::move(a);
        break;
      }
      if (!found.second) found.second = std::move(a);
    }
    return found;
  };
  if (forced) {
    Attempt a = attempt(c, *forced, true, lowest);
    if (a.design) return MadeDesign::of(std::move(*a.design));
    if (a.failure == Failure::kFloor && !margins) {
      std::string why = floorText(c, *forced, a.floor);
      std::optional<Attempt> works;
      if (lowest) works = search(*lowest, forced).first;
      why += works ? formatted("; with these parts the lowest order that works is %d",
                               works->design->order)
                   : std::string("; no order up to 25 works with these parts");
      return MadeDesign::failed(kNoDesign, why);
    }
    if (a.failure == Failure::kFloor)
      return MadeDesign::failed(kNoDesign, floorText(c, *forced, a.floor));
    return MadeDesign::failed(
        kNoDesign,
        a.failure == Failure::kEngine
            ? formatted("no predistorted %s design of order %d: ", name.c_str(), *forced) + a.why
            : a.why);
  }
  if (!lowest) {
    return MadeDesign::failed(
        kNoDesign, formatted("no %s design up to order %d reaches %g dB at k = %.6g", name.c_str(),
                             kHighestSynthesisOrder, entered.attenuationDb, c.scaling.k));
  }
  auto [works, first] = search(*lowest, std::nullopt);
  if (works) return MadeDesign::of(std::move(*works->design));
  const Attempt& f = *first;
  std::string why;
  switch (f.failure) {
    case Failure::kFloor:
      why = floorText(c, *lowest, f.floor);
      break;
    case Failure::kEngine:
      why = formatted("no predistorted %s design of order %d: ", name.c_str(), *lowest) + f.why;
      break;
    case Failure::kNone:
      why = formatted("the predistorted %s design of order %d misses the entered requirement",
                      name.c_str(), *lowest);
      break;
    default:
      why = f.why;
      break;
  }
  return MadeDesign::failed(
      kNoDesign, why + formatted("; no order from %d to %d works with these parts", *lowest,
                                 kHighestSynthesisOrder));
}

}  // namespace filtercalc
