#include "design/making/coupled_layout.h"

#include <cstddef>
#include <utility>

namespace filtercalc {
namespace {

class Builder {
 public:
  explicit Builder(const CoupledLayout& layout) : layout_(layout) {
    circuit_.kind = FilterKind::kBandPass;
    circuit_.order = static_cast<int>(layout.values.resonators.size());
    circuit_.nodeCount = 1;
    circuit_.sourceOhms = layout.sourceOhms;
    circuit_.loadOhms = layout.loadOhms;
    structure_ = layout.structure;
    structure_.inductors.clear();
    structure_.resonators.clear();
    structure_.couplings.clear();
  }

  CoupledCircuit build() {
    const int n = circuit_.order;
    const CoupledValues& v = layout_.values;
    if (structure_.topology == CoupledTopology::kTopC) {
      inputEndTopC();
      for (int i = 1; i <= n; ++i) {
        if (i > 1) {
          const int c = part(couplingLabel(i - 1, i), PartType::kCapacitor,
                             v.couplings[static_cast<size_t>(i - 2)]);
          structure_.couplings.push_back(c);
          series(Network::ofPart(c));
        }
        topCResonator(i);
      }
      outputEndTopC();
    } else {
      structure_.inputCoupling =
          part(couplingLabel(0, 1), PartType::kCapacitor, v.inputCoupling);
      shunt(Network::ofPart(structure_.inputCoupling));
      for (int i = 1; i <= n; ++i) {
        const int l = part("L" + std::to_string(i), PartType::kInductor, v.inductance);
        const int c = part("C" + std::to_string(i), PartType::kCapacitor,
                           v.resonators[static_cast<size_t>(i - 1)]);
        structure_.inductors.push_back(l);
        structure_.resonators.push_back(c);
        series(Network::inSeries({Network::ofPart(l), Network::ofPart(c)}));
        pair(l, c, true, i);
        if (i < n) {
          const int k = part(couplingLabel(i, i + 1), PartType::kCapacitor,
                             v.couplings[static_cast<size_t>(i - 1)]);
          structure_.couplings.push_back(k);
          shunt(Network::ofPart(k));
        }
      }
      structure_.outputCoupling =
          part(couplingLabel(n, n + 1), PartType::kCapacitor, v.outputCoupling);
      shunt(Network::ofPart(structure_.outputCoupling));
    }
    for (size_t b = 0; b < circuit_.branches.size(); ++b) {
      for (int p : circuit_.branches[b].network.parts()) {
        circuit_.parts[static_cast<size_t>(p)].branch = static_cast<int>(b);
      }
    }
    return {std::move(circuit_), std::move(structure_)};
  }

 private:
  int part(std::string label, PartType type, double value) {
    circuit_.parts.push_back({std::move(label), type, value, -1});
    return static_cast<int>(circuit_.parts.size()) - 1;
  }

  void series(Network network) {
    circuit_.branches.push_back({Placement::kSeries, circuit_.nodeCount, std::move(network)});
    ++circuit_.nodeCount;
  }
  void shunt(Network network) {
    circuit_.branches.push_back({Placement::kShunt, circuit_.nodeCount, std::move(network)});
  }

  void pair(int inductor, int capacitor, bool inSeries, int number) {
    const auto& targets = layout_.alignmentHertz;
    const double target =
        static_cast<size_t>(number - 1) < targets.size() ? targets[static_cast<size_t>(number - 1)]
                                                         : 0.0;
    circuit_.resonators.push_back({inductor, capacitor, inSeries, target});
  }

  bool tapped(bool input) const {
    return (input ? structure_.input : structure_.output) == EndMatching::kTappedCapacitor;
  }

  // The source's node, then C01 in series, or the divider's C1b at the tap
  // and C1a up to the resonator.
  void inputEndTopC() {
    const CoupledValues& v = layout_.values;
    if (tapped(true)) {
      structure_.inputCoupling = part("C1b", PartType::kCapacitor, v.inputCoupling);
      shunt(Network::ofPart(structure_.inputCoupling));
      const int upper = part("C1a", PartType::kCapacitor, v.resonators.front());
      upperOfDivider_.push_back(upper);
      series(Network::ofPart(upper));
    } else {
      structure_.inputCoupling = part(couplingLabel(0, 1), PartType::kCapacitor, v.inputCoupling);
      series(Network::ofPart(structure_.inputCoupling));
    }
  }

  void outputEndTopC() {
    const int n = circuit_.order;
    const CoupledValues& v = layout_.values;
    if (tapped(false)) {
      const int upper =
          part("C" + std::to_string(n) + "a", PartType::kCapacitor, v.resonators.back());
      pairWithUpper(upper, n);
      series(Network::ofPart(upper));
      structure_.outputCoupling =
          part("C" + std::to_string(n) + "b", PartType::kCapacitor, v.outputCoupling);
      shunt(Network::ofPart(structure_.outputCoupling));
    } else {
      structure_.outputCoupling =
          part(couplingLabel(n, n + 1), PartType::kCapacitor, v.outputCoupling);
      series(Network::ofPart(structure_.outputCoupling));
    }
  }

  // Resonator i at its own node: Li || Ci, or Li alone where a divider is
  // its capacitor.
  void topCResonator(int i) {
    const int n = circuit_.order;
    const CoupledValues& v = layout_.values;
    const int l = part("L" + std::to_string(i), PartType::kInductor, v.inductance);
    structure_.inductors.push_back(l);
    const bool divided = (i == 1 && tapped(true)) || (i == n && tapped(false));
    if (divided && i == 1) {
      structure_.resonators.push_back(upperOfDivider_.front());
      pair(l, upperOfDivider_.front(), false, i);
      shunt(Network::ofPart(l));
      // With one resonator both ends would be dividers of one capacitor;
      // the forms have two or more.
      return;
    }
    if (divided) {
      pendingInductor_ = l;
      structure_.resonators.push_back(-1);  // the divider's C(n)a, made next
      shunt(Network::ofPart(l));
      return;
    }
    const int c =
        part("C" + std::to_string(i), PartType::kCapacitor, v.resonators[static_cast<size_t>(i - 1)]);
    structure_.resonators.push_back(c);
    shunt(Network::inParallel({Network::ofPart(l), Network::ofPart(c)}));
    pair(l, c, false, i);
  }

  void pairWithUpper(int upper, int n) {
    structure_.resonators.back() = upper;
    pair(pendingInductor_, upper, false, n);
  }

  const CoupledLayout& layout_;
  LadderCircuit circuit_;
  CoupledStructure structure_;
  std::vector<int> upperOfDivider_;
  int pendingInductor_ = -1;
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
