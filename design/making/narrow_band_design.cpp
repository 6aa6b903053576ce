#include "design/making/narrow_band_design.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace filtercalc {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One end's parts: the coupling part (C01, or a divider's C1b) and the end
// resonator's own capacitor (C1, or the divider's C1a).
struct EndParts {
  EndMatching matching;
  double coupling;
  double resonator;
};

// top-C, a series capacitor from R into a resonator that must see the
// parallel resistance rp, its capacitance budget (farads) beside its
// coupling to the next resonator.
std::optional<EndParts> seriesEnd(double omega, double r, double rp, double budget) {
  if (!(rp > r)) return std::nullopt;
  const double qs = std::sqrt(rp / r - 1.0);
  const double cs = 1.0 / (omega * r * qs);
  const double taken = cs * qs * qs / (1.0 + qs * qs);
  const double own = budget - taken;
  if (!(own > 0.0)) return std::nullopt;
  return EndParts{EndMatching::kSeriesCapacitor, cs, own};
}

// top-C, the divider: solved exactly at omega for the node admittance
// 1/rp + j omega budget (the divider is the resonator's whole capacitance).
std::optional<EndParts> tappedEnd(double omega, double r, double rp, double budget) {
  const double g = 1.0 / r, gp = 1.0 / rp, b = omega * budget;
  const double magnitude = gp * gp + b * b;
  const double rt = gp / magnitude, xt = b / magnitude;  // Z = rt - j xt
  if (!(rt < r)) return std::nullopt;
  const double cb = std::sqrt(g * (1.0 / rt - g)) / omega;
  const double upperReactance = xt - omega * cb * rt / g;
  if (!(upperReactance > 0.0) || !(cb > 0.0)) return std::nullopt;
  return EndParts{EndMatching::kTappedCapacitor, cb, 1.0 / (omega * upperReactance)};
}

// mesh, a shunt capacitor across R for a resonator that must see the
// series resistance rs, its elastance budget (1/farads) beside its
// coupling.
std::optional<EndParts> shuntEnd(double omega, double r, double rs, double budget) {
  if (!(rs < r)) return std::nullopt;
  const double qp = std::sqrt(r / rs - 1.0);
  const double cp = qp / (omega * r);
  const double taken = omega * rs * qp;  // the series elastance omega X
  const double own = budget - taken;
  if (!(own > 0.0)) return std::nullopt;
  return EndParts{EndMatching::kShuntCapacitor, cp, 1.0 / own};
}

}  // namespace

NarrowBandCoupling narrowBandCoupling(const PrototypeLadder& ladder, double w) {
  NarrowBandCoupling c;
  c.fractionalBandwidth = w;
  for (const PrototypeElement& e : ladder.elements) {
    switch (e.kind) {
      case PrototypeElement::Kind::kSeriesInductor:
        c.g.push_back(e.inductance);
        break;
      case PrototypeElement::Kind::kShuntCapacitor:
        c.g.push_back(e.capacitance);
        break;
      case PrototypeElement::Kind::kSeriesTrap:
        throw std::invalid_argument("a prototype with traps has no coupled-resonator form");
    }
  }
  if (c.g.size() < 2) throw std::invalid_argument("a coupled form needs two resonators or more");
  const bool endsInShunt =
      ladder.elements.back().kind == PrototypeElement::Kind::kShuntCapacitor;
  c.gLoad = endsInShunt ? ladder.loadOhms : 1.0 / ladder.loadOhms;
  for (size_t j = 0; j + 1 < c.g.size(); ++j) c.k.push_back(w / std::sqrt(c.g[j] * c.g[j + 1]));
  c.inputQ = c.g.front() / w;  // g0 = 1
  c.outputQ = c.g.back() * c.gLoad / w;
  return c;
}

bool resonatorsKeepCapacitance(const NarrowBandCoupling& c) {
  const size_t n = c.g.size();
  for (size_t j = 0; j < n; ++j) {
    const double left = j > 0 ? c.k[j - 1] : 0.0, right = j + 1 < n ? c.k[j] : 0.0;
    if (!(1.0 - left - right > 0.0)) return false;
  }
  return true;
}

InductanceRange inductanceRange(CoupledTopology topology, const NarrowBandCoupling& c,
                                double centreHertz, double rs, double rl) {
  const double omega = kTwoPi * centreHertz;
  // The bounds on the reactance X = omega L of each end (see the header).
  const double ka = c.k.front(), kb = c.k.back();
  const double wideA = 1.0 + c.inputQ * c.inputQ * (1.0 - ka) * (1.0 - ka);
  const double wideB = 1.0 + c.outputQ * c.outputQ * (1.0 - kb) * (1.0 - kb);
  if (topology == CoupledTopology::kTopC) {
    const double lowest = std::max(rs / c.inputQ, rl / c.outputQ);
    const double highest = std::min(rs * wideA / c.inputQ, rl * wideB / c.outputQ);
    return {lowest / omega, highest / omega};
  }
  const double lowest = std::max(rs * c.inputQ / wideA, rl * c.outputQ / wideB);
  const double highest = std::min(rs * c.inputQ, rl * c.outputQ);
  return {lowest / omega, highest / omega};
}

DefaultInductance defaultInductance(CoupledTopology topology, const NarrowBandCoupling& c,
                                    double centreHertz, double rs, double rl) {
  const double matched = std::sqrt(rs * rl) / (kTwoPi * centreHertz);
  const InductanceRange range = inductanceRange(topology, c, centreHertz, rs, rl);
  if (range.empty() || (matched > range.lowest && matched < range.highest)) {
    return {matched, true};
  }
  return {std::sqrt(range.lowest * range.highest), false};
}

std::optional<CoupledLayout> narrowBandLayout(CoupledTopology topology,
                                              const NarrowBandCoupling& c, double centreHertz,
                                              double inductance, double rs, double rl) {
  if (!resonatorsKeepCapacitance(c)) return std::nullopt;
  const double omega = kTwoPi * centreHertz;
  const double x = omega * inductance;
  const double cr = 1.0 / (omega * x);  // C_R = 1 / (omega^2 L)
  const size_t n = c.g.size();
  CoupledLayout layout;
  layout.structure.topology = topology;
  layout.sourceOhms = rs;
  layout.loadOhms = rl;
  layout.alignmentHertz.assign(n, centreHertz);
  CoupledValues& v = layout.values;
  v.inductance = inductance;
  v.resonators.assign(n, 0.0);

  std::optional<EndParts> input, output;
  if (topology == CoupledTopology::kTopC) {
    for (double k : c.k) v.couplings.push_back(k * cr);
    for (size_t j = 1; j + 1 < n; ++j) v.resonators[j] = cr - v.couplings[j - 1] - v.couplings[j];
    // Each end: the series capacitor, unless it would take more of the end
    // resonator's capacitance than the resonator keeps for its own
    // capacitor; then the divider.
    const auto choose = [&](double r, double rp, double budget) {
      const std::optional<EndParts> series = seriesEnd(omega, r, rp, budget);
      if (series && budget - series->resonator <= series->resonator) return series;
      const std::optional<EndParts> tapped = tappedEnd(omega, r, rp, budget);
      return tapped ? tapped : series;
    };
    input = choose(rs, c.inputQ * x, cr - v.couplings.front());
    output = choose(rl, c.outputQ * x, cr - v.couplings.back());
  } else {
    const double sr = 1.0 / cr;
    for (double k : c.k) v.couplings.push_back(cr / k);
    for (size_t j = 1; j + 1 < n; ++j) {
      v.resonators[j] = 1.0 / (sr - 1.0 / v.couplings[j - 1] - 1.0 / v.couplings[j]);
    }
    input = shuntEnd(omega, rs, x / c.inputQ, sr - 1.0 / v.couplings.front());
    output = shuntEnd(omega, rl, x / c.outputQ, sr - 1.0 / v.couplings.back());
  }
  if (!input || !output) return std::nullopt;
  layout.structure.input = input->matching;
  layout.structure.output = output->matching;
  v.inputCoupling = input->coupling;
  v.outputCoupling = output->coupling;
  v.resonators.front() = input->resonator;
  v.resonators.back() = output->resonator;
  for (double value : v.resonators) {
    if (!(value > 0.0)) return std::nullopt;
  }
  return layout;
}

}  // namespace filtercalc
