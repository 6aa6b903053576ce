// A ladder (ladder_circuit.h) reduced, for one set of part values, to flat
// arrays: what its simulation (circuit_response.h) evaluates at every
// frequency, and what the search of its loss poles (loss_poles.h) reads.
// Internal to the circuit layer.
#ifndef FILTERCALC_CIRCUIT_COMPILED_LADDER_H_
#define FILTERCALC_CIRCUIT_COMPILED_LADDER_H_

#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"

namespace filtercalc {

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

struct CompiledLadder {
  using Complex = std::complex<double>;
  static constexpr double kTwoPi = 2.0 * std::numbers::pi;

  CompiledLadder(const LadderCircuit& circuit, std::span<const double> values);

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
          chain.resistance += seriesOhmsOf(circuit, network.part, value);
        } else if (const double g = parallelSiemensOf(circuit, network.part, value); g > 0.0) {
          capacitors.push_back({g, value});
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

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_COMPILED_LADDER_H_
