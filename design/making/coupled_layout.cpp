#include "design/making/coupled_layout.h"

#include <cstddef>
#include <utility>

namespace filtercalc {
namespace {

class Builder {
 public:
  explicit Builder(const CoupledLayout& layout) : layout_(layout), values_(layout.values) {
    circuit_.kind = FilterType::kBandPass;
    circuit_.order = static_cast<int>(values_.resonators.size());
    circuit_.sourceOhms = layout.sourceOhms;
    circuit_.loadOhms = layout.loadOhms;
    structure_.topology = layout.structure.topology;
    structure_.input = layout.structure.input;
    structure_.output = layout.structure.output;
    structure_.resonators.assign(static_cast<size_t>(circuit_.order), -1);
  }

  CoupledCircuit build() {
    if (structure_.topology == CoupledTopology::kTopC) {
      topC();
    } else {
      mesh();
    }
    const bool inSeries = structure_.topology == CoupledTopology::kMesh;
    const std::vector<double>& targets = layout_.alignmentHertz;
    for (size_t i = 0; i < structure_.inductors.size(); ++i) {
      circuit_.resonators.push_back({structure_.inductors[i], structure_.resonators[i], inSeries,
                                     i < targets.size() ? targets[i] : 0.0});
    }
    for (size_t b = 0; b < circuit_.branches.size(); ++b) {
      for (int p : circuit_.branches[b].network.parts()) {
        circuit_.parts[static_cast<size_t>(p)].branch = static_cast<int>(b);
      }
    }
    return {std::move(circuit_), std::move(structure_)};
  }

 private:
  int capacitor(std::string label, double value) {
    circuit_.parts.push_back({std::move(label), PartType::kCapacitor, value, -1});
    return static_cast<int>(circuit_.parts.size()) - 1;
  }
  int inductor(int i) {
    circuit_.parts.push_back(
        {"L" + std::to_string(i), PartType::kInductor, values_.inductance, -1});
    structure_.inductors.push_back(static_cast<int>(circuit_.parts.size()) - 1);
    return structure_.inductors.back();
  }
  // Resonator i's own capacitor, Ci (or the divider's upper part, Cia).
  int own(int i, const char* suffix = "") {
    const int c = capacitor("C" + std::to_string(i) + suffix,
                            values_.resonators[static_cast<size_t>(i - 1)]);
    structure_.resonators[static_cast<size_t>(i - 1)] = c;
    return c;
  }
  int coupling(int i) {
    const int c = capacitor(couplingLabel(i, i + 1), values_.couplings[static_cast<size_t>(i - 1)]);
    structure_.couplings.push_back(c);
    return c;
  }

  void series(Network network) {
    circuit_.branches.push_back({Placement::kSeries, circuit_.nodeCount, std::move(network)});
    ++circuit_.nodeCount;
  }
  void shunt(Network network) {
    circuit_.branches.push_back({Placement::kShunt, circuit_.nodeCount, std::move(network)});
  }

  // The source's node; C01 in series, or the divider (C1b at the tap, C1a
  // up to the resonator); the resonators at their nodes, the couplings in
  // series between them; the load's end the same way round.
  void topC() {
    const int n = circuit_.order;
    const bool tappedIn = structure_.input == EndMatching::kTappedCapacitor;
    const bool tappedOut = structure_.output == EndMatching::kTappedCapacitor;
    if (tappedIn) {
      structure_.inputCoupling = capacitor("C1b", values_.inputCoupling);
      shunt(Network::ofPart(structure_.inputCoupling));
      series(Network::ofPart(own(1, "a")));
    } else {
      structure_.inputCoupling = capacitor(couplingLabel(0, 1), values_.inputCoupling);
      series(Network::ofPart(structure_.inputCoupling));
    }
    for (int i = 1; i <= n; ++i) {
      if (i > 1) series(Network::ofPart(coupling(i - 1)));
      const Network l = Network::ofPart(inductor(i));
      const bool divided = (i == 1 && tappedIn) || (i == n && tappedOut);
      shunt(divided ? l : Network::inParallel({l, Network::ofPart(own(i))}));
    }
    if (tappedOut) {
      series(Network::ofPart(own(n, "a")));
      structure_.outputCoupling = capacitor("C" + std::to_string(n) + "b", values_.outputCoupling);
      shunt(Network::ofPart(structure_.outputCoupling));
    } else {
      structure_.outputCoupling = capacitor(couplingLabel(n, n + 1), values_.outputCoupling);
      series(Network::ofPart(structure_.outputCoupling));
    }
  }

  // C01 across the source's node; the resonators in series, the couplings
  // to ground at the nodes between them; C(n)(n+1) across the load's.
  void mesh() {
    const int n = circuit_.order;
    structure_.inputCoupling = capacitor(couplingLabel(0, 1), values_.inputCoupling);
    shunt(Network::ofPart(structure_.inputCoupling));
    for (int i = 1; i <= n; ++i) {
      const Network l = Network::ofPart(inductor(i));
      series(Network::inSeries({l, Network::ofPart(own(i))}));
      if (i < n) shunt(Network::ofPart(coupling(i)));
    }
    structure_.outputCoupling = capacitor(couplingLabel(n, n + 1), values_.outputCoupling);
    shunt(Network::ofPart(structure_.outputCoupling));
  }

  const CoupledLayout& layout_;
  const CoupledValues& values_;
  LadderCircuit circuit_;
  CoupledStructure structure_;
};

}  // namespace

const char* topologyName(CoupledTopology topology) {
  return topology == CoupledTopology::kTopC ? "top-C" : "mesh";
}

const char* topologyKeyword(CoupledTopology topology) {
  return topology == CoupledTopology::kTopC ? "top-c" : "mesh";
}

const char* matchingName(EndMatching matching) {
  switch (matching) {
    case EndMatching::kSeriesCapacitor:
      return "series capacitor";
    case EndMatching::kTappedCapacitor:
      return "capacitive divider";
    case EndMatching::kShuntCapacitor:
      return "shunt capacitor";
  }
  return "";
}

const char* matchingReason(EndMatching matching) {
  switch (matching) {
    case EndMatching::kSeriesCapacitor:
      return "a series capacitor into the end resonator raises the termination to the "
             "resistance the resonator must see for its external Q";
    case EndMatching::kTappedCapacitor:
      return "a series capacitor would take more of the end resonator's capacitance than the "
             "resonator would keep, so its capacitor is split into a divider with the "
             "termination at the tap";
    case EndMatching::kShuntCapacitor:
      return "a shunt capacitor across the termination lowers it to the series resistance "
             "the end resonator must see for its external Q";
  }
  return "";
}

std::string couplingLabel(int i, int j) {
  const std::string a = std::to_string(i), b = std::to_string(j);
  return "C" + a + (a.size() > 1 || b.size() > 1 ? "_" : "") + b;
}

CoupledCircuit layOutCoupled(const CoupledLayout& layout) { return Builder(layout).build(); }

CoupledValues valuesOf(const CoupledStructure& s, const std::vector<double>& values) {
  const auto at = [&](int part) { return values[static_cast<size_t>(part)]; };
  CoupledValues v;
  v.inductance = at(s.inductors.front());
  for (int p : s.resonators) v.resonators.push_back(at(p));
  for (int p : s.couplings) v.couplings.push_back(at(p));
  v.inputCoupling = at(s.inputCoupling);
  v.outputCoupling = at(s.outputCoupling);
  return v;
}

}  // namespace filtercalc
