#include "circuit/circuit_response.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace filtercalc {
namespace {

using Complex = std::complex<double>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A branch's network reduced, for one set of values, to flat arrays. Parts
// in series sum to R + jω·(their inductances) - j(their elastances 1/C)/ω,
// so a chain of lossless parts, or of inductors with their resistances, is
// three numbers and each frequency costs one division; a capacitor with a
// finite Q keeps its own conductance. A chain may also hold groups of
// chains side by side (networks in parallel within a leg, as in the dual
// band ladders).
struct Chain {
  double inductance = 0.0;  // H
  double elastance = 0.0;   // 1/F, the lossless capacitors
  double resistance = 0.0;  // ohm, the inductors' series resistances
  std::uint32_t firstCapacitor = 0, capacitorCount = 0;  // into lossyCapacitors
  std::uint32_t firstGroup = 0, groupCount = 0;          // into groupOfChain
};

// Chains side by side. `simple`: none of them holds a nested group.
struct Group {
  std::uint32_t firstChain = 0, chainCount = 0;
  bool simple = true;
};

struct LossyCapacitor {
  double conductance;  // S
  double capacitance;  // F
};

struct BranchTerms {
  bool series;
  std::uint32_t group;
};

}  // namespace

struct LadderResponse::Compiled {
  double sourceOhms = 0.0, loadOhms = 0.0;
  bool lossless = true;
  std::vector<BranchTerms> branches;
  std::vector<Group> groups;
  std::vector<Chain> chains;
  std::vector<std::uint32_t> groupOfChain;  // a chain's nested groups, by index
  std::vector<LossyCapacitor> lossyCapacitors;

  // ---- building ----------------------------------------------------------

  std::uint32_t addGroup(const LadderCircuit& circuit, std::span<const double> values,
                         const Network& network) {
    const auto index = static_cast<std::uint32_t>(groups.size());
    groups.push_back({});
    std::vector<Chain> members;
    if (network.form == Network::Form::kParallel) {
      for (const Network& member : network.members) members.push_back(chainOf(circuit, values, member));
    } else {
      members.push_back(chainOf(circuit, values, network));
    }
    bool simple = true;
    for (const Chain& member : members) simple = simple && member.groupCount == 0;
    groups[index] = {static_cast<std::uint32_t>(chains.size()),
                     static_cast<std::uint32_t>(members.size()), simple};
    chains.insert(chains.end(), members.begin(), members.end());
    return index;
  }

  Chain chainOf(const LadderCircuit& circuit, std::span<const double> values,
                const Network& network) {
    Chain chain;
    std::vector<std::uint32_t> nested;
    std::vector<LossyCapacitor> capacitors;
    addToChain(circuit, values, network, chain, nested, capacitors);
    chain.firstGroup = static_cast<std::uint32_t>(groupOfChain.size());
    chain.groupCount = static_cast<std::uint32_t>(nested.size());
    groupOfChain.insert(groupOfChain.end(), nested.begin(), nested.end());
    chain.firstCapacitor = static_cast<std::uint32_t>(lossyCapacitors.size());
    chain.capacitorCount = static_cast<std::uint32_t>(capacitors.size());
    lossyCapacitors.insert(lossyCapacitors.end(), capacitors.begin(), capacitors.end());
    return chain;
  }

  void addToChain(const LadderCircuit& circuit, std::span<const double> values,
                  const Network& network, Chain& chain, std::vector<std::uint32_t>& nested,
                  std::vector<LossyCapacitor>& capacitors) {
    switch (network.form) {
      case Network::Form::kPart: {
        const auto part = static_cast<size_t>(network.part);
        const double value = values[part];
        if (circuit.parts[part].type == PartType::kInductor) {
          chain.inductance += value;
          chain.resistance += circuit.quality.seriesOhms(value);
        } else if (circuit.quality.capacitorQ) {
          capacitors.push_back({circuit.quality.parallelSiemens(value), value});
        } else {
          chain.elastance += 1.0 / value;
        }
        return;
      }
      case Network::Form::kSeries:
        for (const Network& member : network.members) {
          addToChain(circuit, values, member, chain, nested, capacitors);
        }
        return;
      case Network::Form::kParallel:
        nested.push_back(addGroup(circuit, values, network));
        return;
    }
  }

  // ---- lossless: reactances and susceptances -----------------------------

  double reactance(const Chain& chain, double omega, double inverseOmega) const {
    double x = omega * chain.inductance - chain.elastance * inverseOmega;
    for (std::uint32_t i = 0; i < chain.groupCount; ++i) {
      x -= 1.0 / susceptance(groups[groupOfChain[chain.firstGroup + i]], omega, inverseOmega);
    }
    return x;
  }

  // A chain exactly at series resonance (reactance 0) gives an infinite
  // susceptance, which -1/Y turns into the short circuit it is.
  double susceptance(const Group& group, double omega, double inverseOmega) const {
    double y = 0.0;
    for (std::uint32_t i = 0; i < group.chainCount; ++i) {
      y -= 1.0 / reactance(chains[group.firstChain + i], omega, inverseOmega);
    }
    return y;
  }

  // [[a, jb], [jc, d]].
  struct RealMatrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
  };

  RealMatrix realMatrix(double hertz) const {
    const double omega = kTwoPi * hertz;
    const double inverseOmega = 1.0 / omega;
    RealMatrix m;
    for (const BranchTerms& branch : branches) {
      const Group& group = groups[branch.group];
      if (group.simple) {
        // The common case, written out: chains of parts side by side.
        const Chain* chain = &chains[group.firstChain];
        if (branch.series && group.chainCount == 1) {
          const double x = omega * chain->inductance - chain->elastance * inverseOmega;
          m.b += m.a * x;
          m.d -= m.c * x;
          continue;
        }
        double y = 0.0;
        for (std::uint32_t i = 0; i < group.chainCount; ++i, ++chain) {
          y -= 1.0 / (omega * chain->inductance - chain->elastance * inverseOmega);
        }
        if (branch.series) {
          const double x = -1.0 / y;
          m.b += m.a * x;
          m.d -= m.c * x;
        } else {
          m.a -= m.b * y;
          m.c += m.d * y;
        }
        continue;
      }
      if (branch.series) {
        const double x = group.chainCount == 1
                             ? reactance(chains[group.firstChain], omega, inverseOmega)
                             : -1.0 / susceptance(group, omega, inverseOmega);
        m.b += m.a * x;
        m.d -= m.c * x;
      } else {
        const double y = susceptance(group, omega, inverseOmega);
        m.a -= m.b * y;
        m.c += m.d * y;
      }
    }
    return m;
  }

  // ---- any parts: complex impedances with their derivatives in ω ---------

  // A value and its derivative with respect to ω.
  struct Dual {
    Complex value, slope;
  };
  static Dual inverse(const Dual& z) { return {1.0 / z.value, -z.slope / (z.value * z.value)}; }

  Dual impedance(const Chain& chain, double omega) const {
    const Complex j(0.0, 1.0);
    Dual z{Complex(chain.resistance, omega * chain.inductance - chain.elastance / omega),
           j * (chain.inductance + chain.elastance / (omega * omega))};
    for (std::uint32_t i = 0; i < chain.capacitorCount; ++i) {
      const LossyCapacitor& c = lossyCapacitors[chain.firstCapacitor + i];
      const Dual y{Complex(c.conductance, omega * c.capacitance), j * c.capacitance};
      const Dual zc = inverse(y);
      z.value += zc.value;
      z.slope += zc.slope;
    }
    for (std::uint32_t i = 0; i < chain.groupCount; ++i) {
      const Dual zg = inverse(admittance(groups[groupOfChain[chain.firstGroup + i]], omega));
      z.value += zg.value;
      z.slope += zg.slope;
    }
    return z;
  }

  Dual admittance(const Group& group, double omega) const {
    Dual y{0.0, 0.0};
    for (std::uint32_t i = 0; i < group.chainCount; ++i) {
      const Dual yc = inverse(impedance(chains[group.firstChain + i], omega));
      y.value += yc.value;
      y.slope += yc.slope;
    }
    return y;
  }

  struct ComplexMatrix {
    Dual a{1.0, 0.0}, b{0.0, 0.0}, c{0.0, 0.0}, d{1.0, 0.0};
  };

  // M' = M X, each entry with its derivative (the product rule).
  static Dual productPlus(const Dual& base, const Dual& factor, const Dual& other) {
    return {base.value + factor.value * other.value,
            base.slope + factor.slope * other.value + factor.value * other.slope};
  }

  ComplexMatrix complexMatrix(double hertz) const {
    const double omega = kTwoPi * hertz;
    ComplexMatrix m;
    for (const BranchTerms& branch : branches) {
      const Group& group = groups[branch.group];
      if (branch.series) {
        const Dual z = group.chainCount == 1 ? impedance(chains[group.firstChain], omega)
                                             : inverse(admittance(group, omega));
        m.b = productPlus(m.b, m.a, z);  // B + A Z
        m.d = productPlus(m.d, m.c, z);  // D + C Z
      } else {
        const Dual y = admittance(group, omega);
        m.a = productPlus(m.a, m.b, y);  // A + B Y
        m.c = productPlus(m.c, m.d, y);  // C + D Y
      }
    }
    return m;
  }

  // Δ = A RL + B + C Rs RL + D Rs, with its derivative.
  Dual delta(const ComplexMatrix& m) const {
    const double rs = sourceOhms, rl = loadOhms;
    return {m.a.value * rl + m.b.value + m.c.value * rs * rl + m.d.value * rs,
            m.a.slope * rl + m.b.slope + m.c.slope * rs * rl + m.d.slope * rs};
  }
};

// ---------------------------------------------------------------------------
// Loss poles: where the reactance functions of the lossless branches have
// their poles and zeros.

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
  explicit CriticalFinder(const LadderResponse::Compiled& ladder) : ladder_(ladder) {}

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
    if (pureCapacitor && !bounds.empty()) bounds.push_back(bounds.back() * kFarAbove * kFarAbove);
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

  const LadderResponse::Compiled& ladder_;
};

}  // namespace

LadderResponse::LadderResponse(const LadderCircuit& circuit, std::span<const double> values)
    : compiled_(std::make_unique<Compiled>()) {
  Compiled& c = *compiled_;
  c.sourceOhms = circuit.sourceOhms;
  c.loadOhms = circuit.loadOhms;
  c.lossless = circuit.quality.lossless();
  for (const Branch& branch : circuit.branches) {
    c.branches.push_back(
        {branch.placement == Placement::kSeries, c.addGroup(circuit, values, branch.network)});
  }
}

LadderResponse::~LadderResponse() = default;
LadderResponse::LadderResponse(LadderResponse&&) noexcept = default;
LadderResponse& LadderResponse::operator=(LadderResponse&&) noexcept = default;

// -20 log10 |S21| = 10 log10 (|Δ|² / (4 Rs RL)).
double LadderResponse::lossDb(double hertz) const {
  return 10.0 * std::log10(lossRatio(hertz));
}

double LadderResponse::lossRatio(double hertz) const {
  const Compiled& c = *compiled_;
  double real = 0.0, imaginary = 0.0;
  if (c.lossless) {
    const Compiled::RealMatrix m = c.realMatrix(hertz);
    real = m.a * c.loadOhms + m.d * c.sourceOhms;
    imaginary = m.b + m.c * c.sourceOhms * c.loadOhms;
  } else {
    const Complex delta = c.delta(c.complexMatrix(hertz)).value;
    real = delta.real();
    imaginary = delta.imag();
  }
  return (real * real + imaginary * imaginary) / (4.0 * c.sourceOhms * c.loadOhms);
}

namespace {

// A passive ladder's S-parameters have magnitudes of at most 1, and a
// magnitude of 1 to the last bit (a lossless stop band deep enough) still
// comes out of the cosine and sine of the polar form, or of a quotient, up
// to about two ulps above: a file would claim a gain of 1e-15 dB. Such a
// number is brought back inside by as much.
Complex withinUnitCircle(Complex s) {
  constexpr double kStep = 1.0 - 4.0 * std::numeric_limits<double>::epsilon();
  for (int step = 0; step < 4 && std::abs(s) > 1.0; ++step) s *= kStep;
  return s;
}

}  // namespace

// S12 is S21: the ladder is reciprocal, AD - BC = 1. Computed from the
// matrix entries, that determinant cancels: at a loss of L dB the products
// AD and BC are about 10^(L/10) times the 1 they leave (with the
// terminations as the scale), so its last digits go from about 90 dB on and
// all of them past 160 dB, where it came out anywhere, even above 1. The
// entries themselves, Δ and the reflections' numerators keep their
// precision: |Δ|² + |N11|² = 2 (|A RL + B|² + |C Rs RL + D Rs|²), so
// neither sum cancels where the loss is high.
SParameters LadderResponse::sParameters(double hertz) const {
  const Compiled& c = *compiled_;
  const double rs = c.sourceOhms, rl = c.loadOhms;
  const double twoRoot = 2.0 * std::sqrt(rs * rl);
  if (c.lossless) {
    // With [[a, jb], [jc, d]], Δ = (a RL + d Rs) + j(b + c Rs RL) and the
    // reflection numerator N11 = (a RL - d Rs) + j(b - c Rs RL); N22 is
    // -conj(N11), (d Rs - a RL) + j(b - c Rs RL), of the same size.
    // The magnitudes are taken from the power balance of a lossless
    // two-port, |Δ|² = |N11|² + 4 Rs RL (which is ad + bc = 1 again, here
    // as an identity of sums that do not cancel):
    //   |S21| = 2√(Rs RL) / hypot(|N11|, 2√(Rs RL)),  |S11| = |N11| / hypot(...),
    // so that |S11|² + |S21|² = 1 to the rounding and neither magnitude
    // exceeds 1 (hypot is no smaller than either argument); Δ and N11 taken
    // apart, |N11 / Δ| comes out above 1 as often as below where the true
    // value is 1 - 10^-20. The angles are those of the quotients,
    // arg N - arg Δ; the polar form's last ulp is held inside the unit
    // circle as above.
    const Compiled::RealMatrix m = c.realMatrix(hertz);
    const Complex delta(m.a * rl + m.d * rs, m.b + m.c * rs * rl);
    const double reflectionReal = m.a * rl - m.d * rs, reflectionImaginary = m.b - m.c * rs * rl;
    const double reflection = std::hypot(reflectionReal, reflectionImaginary);
    const double whole = std::hypot(reflection, twoRoot);
    const double through = twoRoot / whole, back = reflection / whole;
    const double deltaAngle = std::arg(delta);
    const Complex s21 = withinUnitCircle(std::polar(through, -deltaAngle));
    return {withinUnitCircle(
                std::polar(back, std::atan2(reflectionImaginary, reflectionReal) - deltaAngle)),
            s21, s21,
            withinUnitCircle(
                std::polar(back, std::atan2(reflectionImaginary, -reflectionReal) - deltaAngle))};
  }
  // Parts with a finite Q absorb power, and the quotients are taken as
  // they are (held inside the unit circle where a Q so high that the parts
  // absorb less than the rounding leaves one an ulp outside).
  const Compiled::ComplexMatrix m = c.complexMatrix(hertz);
  const Complex a = m.a.value, b = m.b.value, cc = m.c.value, d = m.d.value;
  const Complex delta = a * rl + b + cc * rs * rl + d * rs;
  const Complex s21 = withinUnitCircle(twoRoot / delta);
  return {withinUnitCircle((a * rl + b - cc * rs * rl - d * rs) / delta), s21, s21,
          withinUnitCircle((d * rs + b - cc * rs * rl - a * rl) / delta)};
}

// arg S21 = -arg Δ, so the group delay is d(arg Δ)/dω = Im(Δ' / Δ).
double LadderResponse::groupDelaySeconds(double hertz) const {
  const Compiled& c = *compiled_;
  const Compiled::Dual delta = c.delta(c.complexMatrix(hertz));
  return (delta.slope / delta.value).imag();
}

std::vector<double> LadderResponse::lossPoles() const {
  const Compiled& c = *compiled_;
  const CriticalFinder finder(c);
  std::vector<double> poles;
  for (const BranchTerms& branch : c.branches) {
    const Critical critical = finder.ofGroup(c.groups[branch.group]);
    for (double omega : branch.series ? critical.poles : critical.zeros) {
      poles.push_back(omega / kTwoPi);
    }
  }
  std::sort(poles.begin(), poles.end());
  return poles;
}

double insertionLossDb(const LadderCircuit& circuit, std::span<const double> values, double hertz) {
  return LadderResponse(circuit, values).lossDb(hertz);
}

SParameters sParameters(const LadderCircuit& circuit, std::span<const double> values,
                        double hertz) {
  return LadderResponse(circuit, values).sParameters(hertz);
}

double groupDelaySeconds(const LadderCircuit& circuit, std::span<const double> values,
                         double hertz) {
  return LadderResponse(circuit, values).groupDelaySeconds(hertz);
}

std::vector<double> lossPoles(const LadderCircuit& circuit, std::span<const double> values) {
  return LadderResponse(circuit, values).lossPoles();
}

}  // namespace filtercalc
