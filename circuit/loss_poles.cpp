#include "circuit/loss_poles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "circuit/compiled_ladder.h"

namespace filtercalc {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

namespace {

// A Foster reactance function's poles and zeros: finite ones ascending, and
// whether 0 and infinity are poles (where they are not, they are zeros).
// Poles and zeros alternate, so between two neighbouring poles of a sum
// there is exactly one zero (Foster's reactance theorem).
struct Critical {
  bool poleAtZero = false, poleAtInfinity = false;
  std::vector<double> poles, zeros;  // angular frequencies
};

// The brackets of zeros beyond the outermost poles.
constexpr double kFarBelow = 1e-9;
constexpr double kFarAbove = 1e9;
constexpr int kMaxRootSteps = 200;

// The zero of an increasing function f of ω between two of its poles, by
// bisection in log ω with a secant step wherever it stays inside the
// bracket: a handful of evaluations for the smooth functions of a ladder's
// branches, never more than the bisection would need.
template <typename F>
double zeroBetween(double low, double high, const F& f) {
  double a = std::log(low), b = std::log(high);
  double fa = -1.0, fb = 1.0;  // f rises from -∞ to +∞ across the bracket
  bool signsKnown = false;
  for (int step = 0; step < kMaxRootSteps && b - a > 1e-15 * std::max(1.0, std::fabs(b)); ++step) {
    double middle = (a + b) / 2.0;
    if (signsKnown && std::isfinite(fa) && std::isfinite(fb) && fb != fa) {
      const double secant = a - fa * (b - a) / (fb - fa);
      // Alternate the secant with bisection steps, so that the bracket
      // halves at least every other step.
      if ((step % 2 == 0) && secant > a && secant < b) middle = secant;
    }
    const double value = f(std::exp(middle));
    if (value == 0.0) return std::exp(middle);
    if (value < 0.0) {
      a = middle, fa = value;
    } else {
      b = middle, fb = value;
    }
    signsKnown = std::isfinite(fa) && std::isfinite(fb) && fa < 0.0 && fb > 0.0 &&
                 std::fabs(fa) < 1e300 && std::fabs(fb) < 1e300;
  }
  return std::exp((a + b) / 2.0);
}

template <typename F>
std::vector<double> zerosBetweenPoles(const Critical& c, double scale, const F& f) {
  std::vector<double> bounds;
  if (c.poleAtZero) bounds.push_back((c.poles.empty() ? scale : c.poles.front()) * kFarBelow);
  bounds.insert(bounds.end(), c.poles.begin(), c.poles.end());
  if (c.poleAtInfinity) bounds.push_back((c.poles.empty() ? scale : c.poles.back()) * kFarAbove);
  std::vector<double> zeros;
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    zeros.push_back(zeroBetween(bounds[i], bounds[i + 1], f));
  }
  return zeros;
}

void mergeSorted(std::vector<double>& into, const std::vector<double>& more) {
  into.insert(into.end(), more.begin(), more.end());
  std::sort(into.begin(), into.end());
}

}  // namespace

namespace {

class CriticalFinder {
 public:
  explicit CriticalFinder(const CompiledLadder& ladder) : ladder_(ladder) {}

  // In series the reactances add: the poles are the members' poles. The
  // capacitors count as lossless here.
  Critical ofChain(const Chain& chain) const {
    Critical result;
    const double elastance = chainElastance(chain);
    result.poleAtZero = elastance > 0.0;
    result.poleAtInfinity = chain.inductance > 0.0;
    for (std::uint32_t i = 0; i < chain.groupCount; ++i) {
      const Critical c = ofGroup(ladder_.groups[ladder_.groupOfChain[chain.firstGroup + i]]);
      result.poleAtZero = result.poleAtZero || c.poleAtZero;
      result.poleAtInfinity = result.poleAtInfinity || c.poleAtInfinity;
      mergeSorted(result.poles, c.poles);
    }
    const double scale =
        chain.inductance > 0.0 && elastance > 0.0 ? std::sqrt(elastance / chain.inductance) : 1.0;
    if (chain.groupCount == 0) {
      // A chain of inductors and capacitors resonates at √(S / L).
      if (chain.inductance > 0.0 && elastance > 0.0) result.zeros.push_back(scale);
      return result;
    }
    result.zeros = zerosBetweenPoles(result, scale, [this, &chain](double omega) {
      return reactance(chain, omega);
    });
    return result;
  }

  // Side by side the susceptances add: the susceptance's poles are the
  // chains' zeros, and the network's poles are the susceptance's zeros.
  Critical ofGroup(const Group& group) const {
    if (group.simple) return ofSimpleGroup(group);
    Critical susceptancePoles;
    double inductance = 0.0, elastance = 0.0;
    for (std::uint32_t i = 0; i < group.chainCount; ++i) {
      const Chain& chain = ladder_.chains[group.firstChain + i];
      const Critical c = ofChain(chain);
      susceptancePoles.poleAtZero = susceptancePoles.poleAtZero || !c.poleAtZero;
      susceptancePoles.poleAtInfinity = susceptancePoles.poleAtInfinity || !c.poleAtInfinity;
      mergeSorted(susceptancePoles.poles, c.zeros);
      inductance += chain.inductance;
      elastance += chainElastance(chain);
    }
    Critical result;
    result.poleAtZero = !susceptancePoles.poleAtZero;
    result.poleAtInfinity = !susceptancePoles.poleAtInfinity;
    result.zeros = susceptancePoles.poles;
    const double scale =
        inductance > 0.0 && elastance > 0.0 ? std::sqrt(elastance / inductance) : 1.0;
    result.poles = zerosBetweenPoles(susceptancePoles, scale, [this, &group](double omega) {
      return susceptance(group, omega);
    });
    return result;
  }

 private:
  // Chains of parts side by side, in x = ω²: the susceptance is
  // ω g(x), g(x) = Σ 1/(S_i - x L_i), which rises between its poles
  // x_i = S_i / L_i. A chain of inductors alone puts a pole at x = 0, one of
  // capacitors alone makes g(∞) positive; between each two poles, and
  // beyond the last where g(∞) > 0, lies one zero, found by Newton's method
  // kept inside its bracket by bisection.
  Critical ofSimpleGroup(const Group& group) const {
    struct Term {
      double inductance, elastance;
    };
    std::vector<Term> terms;
    bool pureInductor = false, pureCapacitor = false;
    Critical result;
    for (std::uint32_t i = 0; i < group.chainCount; ++i) {
      const Chain& chain = ladder_.chains[group.firstChain + i];
      const Term t{chain.inductance, chainElastance(chain)};
      if (t.inductance > 0.0 && t.elastance > 0.0) {
        result.zeros.push_back(std::sqrt(t.elastance / t.inductance));
      }
      pureInductor = pureInductor || t.elastance == 0.0;
      pureCapacitor = pureCapacitor || t.inductance == 0.0;
      terms.push_back(t);
    }
    std::sort(result.zeros.begin(), result.zeros.end());
    // The network is a short circuit at 0 or at infinity where a chain is.
    result.poleAtZero = !pureInductor;
    result.poleAtInfinity = !pureCapacitor;
    const auto g = [&terms](double x, double& slope) {
      double value = 0.0;
      slope = 0.0;
      for (const Term& t : terms) {
        const double d = t.elastance - x * t.inductance;
        value += 1.0 / d;
        slope += t.inductance / (d * d);
      }
      return value;
    };
    std::vector<double> bounds;
    for (double w : result.zeros) bounds.push_back(w * w);
    if (pureInductor) bounds.insert(bounds.begin(), 0.0);
    if (pureCapacitor && !bounds.empty()) {
      // Beyond the last pole, or anywhere above 0 when inductors and
      // capacitors stand alone side by side (a trap L || C): there g(x) is
      // Σ C - Σ 1/(x L), whose zero x = Σ 1/L / Σ C scales the bracket.
      double scale = bounds.back();
      if (!(scale > 0.0)) {
        double inverseInductance = 0.0, capacitance = 0.0;
        for (const Term& t : terms) {
          if (t.elastance == 0.0) inverseInductance += 1.0 / t.inductance;
          if (t.inductance == 0.0) capacitance += 1.0 / t.elastance;
        }
        scale = inverseInductance / capacitance;
      }
      bounds.push_back(scale * kFarAbove * kFarAbove);
    }
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
      double a = bounds[i], b = bounds[i + 1];
      double x = (a + b) / 2.0;
      for (int step = 0; step < kMaxRootSteps; ++step) {
        double slope = 0.0;
        const double value = g(x, slope);
        if (value == 0.0) break;
        (value < 0.0 ? a : b) = x;
        double next = x - value / slope;
        if (!(next > a && next < b)) next = (a + b) / 2.0;
        if (std::fabs(next - x) <= 1e-15 * x) {
          x = next;
          break;
        }
        x = next;
      }
      result.poles.push_back(std::sqrt(x));
    }
    return result;
  }

  double chainElastance(const Chain& chain) const {
    double elastance = chain.elastance;
    for (std::uint32_t i = 0; i < chain.capacitorCount; ++i) {
      elastance += 1.0 / ladder_.lossyCapacitors[chain.firstCapacitor + i].capacitance;
    }
    return elastance;
  }

  double reactance(const Chain& chain, double omega) const {
    double x = omega * chain.inductance - chainElastance(chain) / omega;
    for (std::uint32_t i = 0; i < chain.groupCount; ++i) {
      x -= 1.0 / susceptance(ladder_.groups[ladder_.groupOfChain[chain.firstGroup + i]], omega);
    }
    return x;
  }

  double susceptance(const Group& group, double omega) const {
    double y = 0.0;
    for (std::uint32_t i = 0; i < group.chainCount; ++i) {
      y -= 1.0 / reactance(ladder_.chains[group.firstChain + i], omega);
    }
    return y;
  }

  const CompiledLadder& ladder_;
};

}  // namespace

std::vector<double> lossPoles(const LadderResponse& ladder) {
  const CompiledLadder& c = ladder.compiled();
  const CriticalFinder finder(c);
  std::vector<double> poles;
  for (const BranchTerms& branch : c.branches) {
    // A resistor's branch (a chain with no reactance) never opens or shorts.
    const Group& group = c.groups[branch.group];
    const Chain& first = c.chains[group.firstChain];
    if (group.chainCount == 1 && first.inductance == 0.0 && first.elastance == 0.0 &&
        first.capacitorCount == 0 && first.groupCount == 0) {
      continue;
    }
    const Critical critical = finder.ofGroup(group);
    for (double omega : branch.series ? critical.poles : critical.zeros) {
      poles.push_back(omega / kTwoPi);
    }
  }
  std::sort(poles.begin(), poles.end());
  return poles;
}

}  // namespace filtercalc
