#include "design/making/synthesised_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/band_pass_variable.h"
#include "circuit/circuit_response.h"
#include "circuit/ladder_layout.h"
#include "design/making/coupled_synthesis.h"
#include "design/making/meet_edges.h"
#include "engine/characteristic_function.h"
#include "engine/prototype_design.h"
#include "engine/terminations.h"
#include "platform/printable_text.h"

namespace filtercalc {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Edge products that differ by less than this, relatively, are symmetric.
constexpr double kSymmetryTolerance = 1e-9;
// The verification's spread of frequencies: in the prototype's variable,
// geometrically from a hundredth of the pass edge to a hundred times the
// stop edge, and where the function's loss stays below kVerifiedUpToDb (a
// double's simulation of a ladder loses digits beyond).
constexpr int kVerificationPoints = 200;
constexpr double kVerifiedUpToDb = 150.0;

template <typename... Arguments>
std::string formatted(const char* format, Arguments... arguments) {
  char text[512];
  std::snprintf(text, sizeof text, format, arguments...);
  return text;
}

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

// How the prototype's frequencies map onto the filter's.
struct Scaling {
  FilterType kind;
  double k;
  double ohms;
  double omega0;      // rad/s: LPF, HPF √(pass · stop); BPF, BRF the centre
  double omegaBand;   // rad/s: BPF, BRF the bandwidth
  double centreHertz;  // BPF, BRF
  double bandwidthHertz;

  // The filter frequencies (Hz) at which the prototype's frequency is x:
  // one for LPF and HPF, two for the band kinds.
  std::vector<double> hertzOf(double x) const {
    switch (kind) {
      case FilterType::kLowPass:
        return {x * omega0 / kTwoPi};
      case FilterType::kHighPass:
        return {omega0 / x / kTwoPi};
      case FilterType::kBandPass:
        return {variable().hertzAt(-x), variable().hertzAt(x)};
      case FilterType::kBandReject:
        return {variable().hertzAt(-1.0 / x), variable().hertzAt(1.0 / x)};
    }
    return {};
  }

  BandPassVariable variable() const { return {centreHertz * centreHertz, bandwidthHertz}; }

  // The part's value from its prototype element's L and C (see the header).
  double valueOf(const PartOrigin& origin, double l, double c) const {
    const double w0 = omega0, wb = omegaBand, r = ohms;
    switch (kind) {
      case FilterType::kLowPass:
        return origin.fromInductance ? l * r / w0 : c / (r * w0);
      case FilterType::kHighPass:
        return origin.fromInductance ? r / (w0 * l) : 1.0 / (r * w0 * c);
      case FilterType::kBandPass:
        if (origin.fromInductance) {
          return origin.type == PartType::kInductor ? r * l / wb : wb / (r * w0 * w0 * l);
        }
        return origin.type == PartType::kInductor ? r * wb / (w0 * w0 * c) : c / (r * wb);
      case FilterType::kBandReject:
        if (origin.fromInductance) {
          return origin.type == PartType::kInductor ? r * wb * l / (w0 * w0) : 1.0 / (r * wb * l);
        }
        return origin.type == PartType::kInductor ? r / (wb * c) : wb * c / (r * w0 * w0);
    }
    return 0.0;
  }

  // The bands on which the prototype's extremes hold, as filter edges.
  BandEdges designBands() const {
    BandEdges b{};
    b.kind = kind;
    const double pass = std::sqrt(k), stop = 1.0 / std::sqrt(k);
    switch (kind) {
      case FilterType::kLowPass:
      case FilterType::kHighPass:
        b.cutout = hertzOf(pass).front();
        b.bottom = hertzOf(stop).front();
        break;
      case FilterType::kBandPass:
      case FilterType::kBandReject: {
        const std::vector<double> p = hertzOf(pass), s = hertzOf(stop);
        b.cutoutMinusU = std::min(p[0], p[1]), b.cutoutPlusU = std::max(p[0], p[1]);
        b.bottomMinusL = std::min(s[0], s[1]), b.bottomPlusL = std::max(s[0], s[1]);
        break;
      }
    }
    return b;
  }
};

Scaling scalingOf(const EnteredRequirement& entered, const BandEdges& e) {
  Scaling s{entered.kind, 0.0, entered.sourceOhms, 0.0, 0.0, 0.0, 0.0};
  switch (entered.kind) {
    case FilterType::kLowPass:
    case FilterType::kHighPass:
      s.k = entered.kind == FilterType::kLowPass ? e.cutout / e.bottom : e.bottom / e.cutout;
      s.omega0 = kTwoPi * std::sqrt(e.cutout * e.bottom);
      break;
    case FilterType::kBandPass:
    case FilterType::kBandReject: {
      const EdgeMeetingBand band = edgeMeetingBand(e);
      s.k = band.k;
      s.centreHertz = entered.kind == FilterType::kBandPass
                          ? std::sqrt(e.cutoutMinusU * e.cutoutPlusU)
                          : std::sqrt(e.bottomMinusL * e.bottomPlusL);
      s.bandwidthHertz = band.widthHertz / std::sqrt(band.k);
      s.omega0 = kTwoPi * s.centreHertz;
      s.omegaBand = kTwoPi * s.bandwidthHertz;
      break;
    }
  }
  return s;
}

// A prototype element as the layout takes it, with its L and C.
struct Element {
  LowPassElement kind;
  double inductance, capacitance;
};

// The prototype's elements; for the dual ladder each series element
// becomes a shunt one and back, with impedance and admittance exchanged
// (normalised to 1 ohm): a series L becomes a shunt C of the same value, a
// shunt C a series L, and a trap L || C a shunt resonator L' + C' with
// L' = C and C' = L. The response stays the same when the load r becomes
// 1 / r.
std::vector<Element> elementsOf(const PrototypeLadder& ladder, bool dual) {
  std::vector<Element> elements;
  for (const PrototypeElement& e : ladder.elements) {
    switch (e.kind) {
      case PrototypeElement::Kind::kSeriesInductor:
        elements.push_back(dual ? Element{LowPassElement::kShuntCapacitor, 0.0, e.inductance}
                                : Element{LowPassElement::kSeriesInductor, e.inductance, 0.0});
        break;
      case PrototypeElement::Kind::kShuntCapacitor:
        elements.push_back(dual ? Element{LowPassElement::kSeriesInductor, e.capacitance, 0.0}
                                : Element{LowPassElement::kShuntCapacitor, 0.0, e.capacitance});
        break;
      case PrototypeElement::Kind::kSeriesTrap:
        elements.push_back(
            dual ? Element{LowPassElement::kShuntResonator, e.capacitance, e.inductance}
                 : Element{LowPassElement::kSeriesTrap, e.inductance, e.capacitance});
        break;
    }
  }
  return elements;
}

// Whether the built ladder is the dual of the prototype's: --dual, and the
// sheets' HPF, whose pattern takes a series L of the prototype to a shunt
// L and a shunt C to a series C (the high-pass transformation of the dual).
// A dual's impedances are the prototype's admittances: it ends in 1/r
// where the prototype ends in r.
bool builtAsDual(FilterType kind, bool dual) { return dual != (kind == FilterType::kHighPass); }

LadderCircuit circuitOf(const PrototypeDesign& prototype, const Scaling& scaling, bool dual) {
  const std::vector<Element> elements = elementsOf(prototype.ladder, dual);
  LadderLayout layout;
  layout.kind = scaling.kind;
  layout.order = prototype.order;
  layout.dual = dual;
  for (const Element& e : elements) layout.elements.push_back(e.kind);
  layout.sourceOhms = scaling.ohms;
  const double load = prototype.ladder.loadOhms;
  layout.loadOhms = scaling.ohms * (builtAsDual(scaling.kind, dual) ? 1.0 / load : load);
  layout.valueOf = [&](const PartOrigin& origin) {
    const Element& e = elements[static_cast<size_t>(origin.element)];
    return scaling.valueOf(origin, e.inductance, e.capacitance);
  };
  // A trap's loss pole, 1/√(L C) in the prototype, where the filter's
  // frequency maps onto it.
  layout.trapHertz = [&](int element, int) {
    const Element& e = elements[static_cast<size_t>(element)];
    return scaling.hertzOf(1.0 / std::sqrt(e.inductance * e.capacitance)).front();
  };
  layout.centreHertz = scaling.centreHertz;
  return layOutLadder(layout);
}

bool agrees(double simulated, double theory) {
  return std::fabs(simulated - theory) <=
         kVerificationToleranceDb * std::max(1.0, std::fabs(theory) / 10.0);
}

// The verification (see the header); the reason when it fails.
std::optional<std::string> verify(const PrototypeDesign& prototype, const Scaling& scaling,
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
  return scalingOf(entered, edges).k;
}

MadeDesign synthesiseDesign(const DesignRequest& request,
                            const std::optional<DesignMargins>& margins) {
  const EnteredRequirement& entered = request.requirement;
  const BandEdges edges = bandEdgesOf(entered);
  if (const auto problem = edgeProblem(entered, edges)) {
    return MadeDesign::failed(kRefusedRequest, *problem);
  }
  if (request.synthesis.coupled) return synthesiseCoupled(request, margins);
  Scaling scaling = scalingOf(entered, edges);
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
  d.circuit = circuitOf(*prototype, scaling, request.synthesis.dual);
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
