#include "design/making/synthesised_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/circuit_response.h"
#include "design/making/coupled_synthesis.h"
#include "design/making/meet_edges.h"
#include "design/making/predistorted_design.h"
#include "design/making/prototype_scaling.h"
#include "engine/characteristic_function.h"
#include "engine/prototype_design.h"
#include "engine/terminations.h"
#include "platform/printable_text.h"
#include "platform/formatted_text.h"

namespace filtercalc {
namespace {

// Edge products that differ by less than this, relatively, are symmetric.
constexpr double kSymmetryTolerance = 1e-9;
// The verification's spread of frequencies: in the prototype's variable,
// geometrically from a hundredth of the pass edge to a hundred times the
// stop edge, and where the function's loss stays below kVerifiedUpToDb (a
// double's simulation of a ladder loses digits beyond).
constexpr int kVerificationPoints = 200;
constexpr double kVerifiedUpToDb = 150.0;

std::optional<std::string> edgeProblem(const EnteredRequirement& entered, const BandEdges& e) {
  const std::string stop = "--stop " + printable(entered.stop.text) + ": ";
  const std::string pass = " (--pass " + printable(entered.pass.text) + ")";
  switch (entered.kind) {
    case FilterType::kLowPass:
      if (!(e.bottom > e.cutout)) {
        return stop + "the stop-band edge of an LPF must lie above its pass-band edge" + pass;
      }
      break;
    case FilterType::kHighPass:
      if (!(e.bottom < e.cutout)) {
        return stop + "the stop-band edge of an HPF must lie below its pass-band edge" + pass;
      }
      break;
    case FilterType::kBandPass:
      if (!(e.cutoutMinusU < e.cutoutPlusU)) {
        return "--pass " + printable(entered.pass.text) + ": the pass band of a BPF needs two "
               "different edges";
      }
      if (!(e.bottomMinusL < e.cutoutMinusU && e.bottomPlusL > e.cutoutPlusU)) {
        return stop + "the stop-band edges of a BPF must lie outside its pass band" + pass;
      }
      break;
    case FilterType::kBandReject:
      if (!(e.bottomMinusL < e.bottomPlusL)) {
        return stop + "the stop band of a BRF needs two different edges";
      }
      if (!(e.cutoutMinusU < e.bottomMinusL && e.cutoutPlusU > e.bottomPlusL)) {
        return stop + "the stop band of a BRF must lie inside its pass-band edges" + pass;
      }
      break;
  }
  return std::nullopt;
}

bool agrees(double simulated, double theory) {
  return std::fabs(simulated - theory) <=
         kVerificationToleranceDb * std::max(1.0, std::fabs(theory) / 10.0);
}

// The verification (see the header); the reason when it fails.
std::optional<std::string> verify(const PrototypeDesign& prototype, const PrototypeScaling& scaling,
                                  const LadderCircuit& circuit) {
  const std::vector<double> values = circuit.values();
  const LadderResponse ladder(circuit, values);
  const CharacteristicFunction& f = prototype.function;
  const double low = std::sqrt(scaling.k) / 100.0, high = 100.0 / std::sqrt(scaling.k);
  for (int i = 0; i < kVerificationPoints; ++i) {
    const double x = low * std::pow(high / low, i / (kVerificationPoints - 1.0));
    const double theory = lossDb(f, x);
    if (!(theory < kVerifiedUpToDb)) continue;
    for (double hertz : scaling.hertzOf(x)) {
      const double simulated = ladder.lossDb(hertz);
      if (!agrees(simulated, theory)) {
        return formatted("at %.9g Hz the ladder loses %.9f dB where its function gives %.9f dB",
                         hertz, simulated, theory);
      }
    }
  }
  const BandCheck check = checkBands(circuit, values, scaling.designBands());
  const double ripple = largestPassBandLossDb(f);
  const double attenuation = smallestStopBandLossDb(f);
  if (!agrees(check.pass.lossDb, ripple)) {
    return formatted("its largest pass-band loss is %.9f dB where its function gives %.9f dB",
                     check.pass.lossDb, ripple);
  }
  if (!agrees(check.stop.lossDb, attenuation) && !(attenuation > kVerifiedUpToDb &&
                                                   check.stop.lossDb > kVerifiedUpToDb)) {
    return formatted("its smallest stop-band loss is %.9f dB where its function gives %.9f dB",
                     check.stop.lossDb, attenuation);
  }
  return std::nullopt;
}

// The design of an order, or why there is none.
struct OrderAttempt {
  std::optional<PrototypeDesign> design;
  std::string why;
};

OrderAttempt attempt(PrototypeSpec spec, int order) {
  spec.order = order;
  try {
    return {designPrototype(spec), {}};
  } catch (const DesignError& error) {
    return {std::nullopt, error.what()};
  }
}

// The lowest order whose function reaches the attenuation, whatever the
// terminations take.
std::optional<int> lowestReaching(Approximation approximation, double rippleDb, double k,
                                  double attenuationDb) {
  for (int order = kLowestSynthesisOrder; order <= kHighestSynthesisOrder; ++order) {
    try {
      if (designAttenuationDb(approximation, order, rippleDb, k) >= attenuationDb) return order;
    } catch (const DesignError&) {
    }
  }
  return std::nullopt;
}

// The lowest order from `from` on that reaches the attenuation with a
// ladder between the terminations, if any.
std::optional<int> lowestRealisable(const PrototypeSpec& spec, int from) {
  for (int order = from; order <= kHighestSynthesisOrder; ++order) {
    const OrderAttempt a = attempt(spec, order);
    if (a.design && a.design->attenuationDb >= spec.attenuationDb) return order;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refusedEdges(const EnteredRequirement& entered) {
  return edgeProblem(entered, bandEdgesOf(entered));
}

double prototypeLoadOf(const DesignRequest& request) {
  const EnteredRequirement& entered = request.requirement;
  const double r = entered.loadOhms ? *entered.loadOhms / entered.sourceOhms : 1.0;
  return builtAsDual(entered.kind, request.synthesis.dual) ? 1.0 / r : r;
}

double enteredK(const EnteredRequirement& entered) {
  const BandEdges edges = bandEdgesOf(entered);
  if (edgeProblem(entered, edges)) return std::nan("");
  return prototypeScalingOf(entered, edges).k;
}

MadeDesign synthesiseDesign(const DesignRequest& request,
                            const std::optional<DesignMargins>& margins) {
  const EnteredRequirement& entered = request.requirement;
  const BandEdges edges = bandEdgesOf(entered);
  if (const auto problem = edgeProblem(entered, edges)) {
    return MadeDesign::failed(kRefusedRequest, *problem);
  }
  if (request.synthesis.predistort) return predistortedDesign(request, margins);
  if (request.synthesis.coupled) return synthesiseCoupled(request, margins);
  PrototypeScaling scaling = prototypeScalingOf(entered, edges);
  // With margins the design is steeper than the edges demand, about the
  // same centre and bandwidth, and has a ripple of its own.
  if (margins) scaling.k = margins->k;
  const double ripple = margins ? margins->rippleDb : entered.rippleDb;
  const std::optional<int> forced = margins ? std::optional(margins->order) : request.synthesis.order;

  // The order: forced, or the lowest that reaches the attenuation and has
  // a ladder of positive parts between the terminations.
  const Approximation approximation = request.synthesis.approximation;
  const std::string name(approximationName(approximation));
  PrototypeSpec spec;
  spec.approximation = approximation;
  spec.rippleDb = ripple;
  spec.k = scaling.k;
  spec.attenuationDb = entered.attenuationDb;
  spec.loadOhms = prototypeLoadOf(request);
  std::optional<PrototypeDesign> prototype;
  std::optional<int> lowest;
  try {
    lowest = lowestOrderReaching(approximation, ripple, scaling.k, entered.attenuationDb,
                                 spec.loadOhms);
  } catch (const DesignError& error) {
    return MadeDesign::failed(kNoDesign, "no " + name + " design: " + error.what());
  }
  if (forced) {
    OrderAttempt a = attempt(spec, *forced);
    if (!a.design) {
      return MadeDesign::failed(
          kNoDesign, formatted("no %s design of order %d for ripple %g dB at k = %.6g: ",
                               name.c_str(), *forced, ripple, scaling.k) +
                         a.why);
    }
    prototype = std::move(a.design);
  } else {
    if (!lowest) {
      // The best order's figure: not always the highest order's (a Bessel
      // filter's attenuation at a fixed stop edge peaks and falls again).
      int bestOrder = kHighestSynthesisOrder;
      double best = -1.0;
      for (int order = kLowestSynthesisOrder; order <= kHighestSynthesisOrder; ++order) {
        try {
          const double db = designAttenuationDb(approximation, order, ripple, scaling.k);
          if (db > best) best = db, bestOrder = order;
        } catch (const DesignError&) {
        }
      }
      return MadeDesign::failed(
          kNoDesign, formatted("no %s design up to order %d reaches %g dB at k = %.6g",
                               name.c_str(), kHighestSynthesisOrder, entered.attenuationDb,
                               scaling.k) +
                         formatted(" (the most, at order %d, is %.2f dB)", bestOrder, best));
    }
    std::string why;
    for (int order = *lowest; order <= kHighestSynthesisOrder && !prototype; ++order) {
      OrderAttempt a = attempt(spec, order);
      if (a.design) {
        prototype = std::move(a.design);
      } else if (why.empty()) {
        why = a.why;
      }
    }
    if (!prototype) {
      return MadeDesign::failed(
          kNoDesign, formatted("no %s design from order %d to %d can be built for ripple %g dB ",
                               name.c_str(), *lowest, kHighestSynthesisOrder, ripple) +
                         formatted("at k = %.6g: ", scaling.k) + why);
    }
  }

  FilterDesign d;
  d.requirement.kind = entered.kind;
  d.requirement.rippleDb = entered.rippleDb;
  d.requirement.guaranteeDb = entered.attenuationDb;
  d.requirement.edges = edges;
  d.requirement.flatLossDb = prototype->mismatchDb;
  d.edges = enteredEdgesOf(edges);
  d.impedanceOhms = entered.sourceOhms;
  d.order = prototype->order;
  d.kRequired = scaling.k;
  if (isBandKind(entered.kind)) {
    d.centreHertz = scaling.centreHertz;
    d.bandwidthHertz = scaling.bandwidthHertz;
    d.symmetricEdges = geometricallySymmetric(edges, kSymmetryTolerance);
  }
  d.circuit = scaledLadder(prototype->ladder, prototype->order, scaling, request.synthesis.dual);
  if (const auto failed = verify(*prototype, scaling, d.circuit)) {
    return MadeDesign::failed(
        kNoDesign, formatted("the synthesised design of order %d failed its verification: ",
                             prototype->order) +
                       *failed);
  }
  // What the orders below the design's reach and take. With margins the
  // search's table says which orders were tried, and the synthesis of the
  // orders below a candidate's is not repeated for every candidate.
  const std::optional<int> reaching =
      lowestReaching(approximation, ripple, scaling.k, entered.attenuationDb);
  std::optional<int> realisable;
  if (!margins && lowest) realisable = forced ? lowestRealisable(spec, *lowest) : prototype->order;
  d.synthesis = SynthesisOrigin{approximation,
                                prototype->k,
                                prototype->attenuationDb,
                                request.synthesis.order.has_value(),
                                reaching,
                                realisable,
                                approximation == Approximation::kChebyshev
                                    ? std::optional(loadRatioOfMismatch(ripple))
                                    : std::nullopt,
                                request.synthesis.dual,
                                largestPassBandLossDb(prototype->function),
                                smallestStopBandLossDb(prototype->function),
                                ripple,
                                scaling.designBands(),
                                margins.has_value()};
  return MadeDesign::of(std::move(d));
}

}  // namespace filtercalc
