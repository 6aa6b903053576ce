#include "design/making/prototype_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "design/making/meet_edges.h"

namespace filtercalc {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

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

}  // namespace

std::vector<double> PrototypeScaling::hertzOf(double x) const {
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

double PrototypeScaling::valueOf(const PartOrigin& origin, double l, double c) const {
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

BandEdges PrototypeScaling::designBands() const {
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

PrototypeScaling prototypeScalingOf(const EnteredRequirement& entered, const BandEdges& e) {
  PrototypeScaling s{entered.kind, 0.0, entered.sourceOhms, 0.0, 0.0, 0.0, 0.0};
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

bool builtAsDual(FilterType kind, bool dual) { return dual != (kind == FilterType::kHighPass); }

LadderCircuit scaledLadder(const PrototypeLadder& ladder, int order,
                           const PrototypeScaling& scaling, bool dual) {
  const std::vector<Element> elements = elementsOf(ladder, dual);
  LadderLayout layout;
  layout.kind = scaling.kind;
  layout.order = order;
  layout.dual = dual;
  for (const Element& e : elements) layout.elements.push_back(e.kind);
  layout.sourceOhms = scaling.ohms;
  const double load = ladder.loadOhms;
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

}  // namespace filtercalc
