#include "circuit/part_parasitics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace filtercalc {
namespace {

// Joins `added` to the leaf of `part` within `network`, in the form asked
// for: into the network that holds the leaf where that network has the
// form, else as a network of the two in place of the leaf.
bool joinLeaf(Network& network, int part, Network::Form form, const Network& added) {
  for (size_t i = 0; i < network.members.size(); ++i) {
    Network& member = network.members[i];
    if (member.form == Network::Form::kPart && member.part == part) {
      if (network.form == form) {
        network.members.insert(network.members.begin() + static_cast<long>(i) + 1, added);
      } else {
        member = Network{form, -1, {member, added}};
      }
      return true;
    }
    if (member.form != Network::Form::kPart && joinLeaf(member, part, form, added)) return true;
  }
  return false;
}

int addJoined(LadderCircuit& circuit, int part, Part added, Network::Form form) {
  const Part& host = circuit.parts[static_cast<size_t>(part)];
  added.branch = host.branch;
  const int index = static_cast<int>(circuit.parts.size());
  circuit.parts.push_back(std::move(added));
  Network& network = circuit.branches[static_cast<size_t>(circuit.parts.back().branch)].network;
  const Network leaf = Network::ofPart(index);
  if (network.form == Network::Form::kPart) {
    network = Network{form, -1, {network, leaf}};
  } else {
    joinLeaf(network, part, form, leaf);
  }
  return index;
}

double angular(double hertz) { return 2.0 * std::numbers::pi * hertz; }

}  // namespace

int addSelfResonance(LadderCircuit& circuit, int part, double srfHertz) {
  const Part& host = circuit.parts[static_cast<size_t>(part)];
  const double omega = angular(srfHertz);
  const double value = 1.0 / (omega * omega * host.value);
  const bool inductor = host.type == PartType::kInductor;
  Part element{(inductor ? "Cpar_" : "Lpar_") + host.label,
               inductor ? PartType::kCapacitor : PartType::kInductor,
               value,
               -1,
               PartRole::kSelfResonance,
               part,
               std::nullopt};
  return addJoined(circuit, part, std::move(element),
                   inductor ? Network::Form::kParallel : Network::Form::kSeries);
}

int addSecondPart(LadderCircuit& circuit, int part, const std::string& label, double value,
                  bool parallel) {
  const Part& host = circuit.parts[static_cast<size_t>(part)];
  Part second{label, host.type, value, -1, PartRole::kComponent, part, std::nullopt};
  return addJoined(circuit, part, std::move(second),
                   parallel ? Network::Form::kParallel : Network::Form::kSeries);
}

int addStrayCapacitance(LadderCircuit& circuit, int node, double farads) {
  // After every branch that reaches the node from the input side, before
  // the series branch that leaves it.
  size_t at = 0;
  while (at < circuit.branches.size()) {
    const Branch& b = circuit.branches[at];
    if ((b.placement == Placement::kSeries && b.node >= node) ||
        (b.placement == Placement::kShunt && b.node > node)) {
      break;
    }
    ++at;
  }
  for (Part& part : circuit.parts) {
    if (part.branch >= static_cast<int>(at)) ++part.branch;
  }
  const int index = static_cast<int>(circuit.parts.size());
  circuit.parts.push_back({"Cstray" + std::to_string(node), PartType::kCapacitor, farads,
                           static_cast<int>(at), PartRole::kStray, -1, std::nullopt});
  circuit.branches.insert(circuit.branches.begin() + static_cast<long>(at),
                          Branch{Placement::kShunt, node, Network::ofPart(index)});
  return index;
}

double networkReactance(const LadderCircuit& circuit, const Network& network,
                        std::span<const double> values, double omega) {
  switch (network.form) {
    case Network::Form::kPart: {
      const double value = values[static_cast<size_t>(network.part)];
      return circuit.parts[static_cast<size_t>(network.part)].type == PartType::kInductor
                 ? omega * value
                 : -1.0 / (omega * value);
    }
    case Network::Form::kSeries: {
      double x = 0.0;
      for (const Network& member : network.members) {
        x += networkReactance(circuit, member, values, omega);
      }
      return x;
    }
    case Network::Form::kParallel:
      break;
  }
  double b = 0.0;
  for (const Network& member : network.members) {
    b -= 1.0 / networkReactance(circuit, member, values, omega);
  }
  return -1.0 / b;
}

std::vector<int> partsBelongingTo(const LadderCircuit& circuit, int part) {
  std::vector<int> belonging{part};
  for (size_t done = 0; done < belonging.size(); ++done) {
    for (size_t i = 0; i < circuit.parts.size(); ++i) {
      if (circuit.parts[i].of == belonging[done]) belonging.push_back(static_cast<int>(i));
    }
  }
  return belonging;
}

}  // namespace filtercalc
