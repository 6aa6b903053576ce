#include "design/parts/stray_capacitance.h"

#include "circuit/part_parasitics.h"

namespace filtercalc {
namespace {

// The shunt capacitor at `node` that a stray there stands beside, if any.
int shuntCapacitorAt(const LadderCircuit& circuit, int node) {
  const auto isCapacitor = [&circuit](const Network& n) {
    if (n.form != Network::Form::kPart) return false;
    const Part& part = circuit.parts[static_cast<size_t>(n.part)];
    return part.type == PartType::kCapacitor && !part.parasitic();
  };
  for (const Branch& branch : circuit.branches) {
    if (branch.placement != Placement::kShunt || branch.node != node) continue;
    for (const Network* leg : branch.network.legs()) {
      if (isCapacitor(*leg)) return leg->part;
    }
  }
  return -1;
}

}  // namespace

void applyStrayCapacitance(const DesignRequest& request, FilterDesign& design) {
  if (!request.build.strayFarads) return;
  const double farads = *request.build.strayFarads;
  StrayCapacitance stray;
  stray.farads = farads;
  LadderCircuit& circuit = design.circuit;
  for (int node = 1; node <= circuit.nodeCount; ++node) {
    const int capacitor = request.synthesised() ? shuntCapacitorAt(circuit, node) : -1;
    if (capacitor < 0) {
      stray.noCapacitorNodes.push_back(node);
      continue;
    }
    Part& part = circuit.parts[static_cast<size_t>(capacitor)];
    if (part.value - farads > 0.0) {
      part.value -= farads;
      stray.compensatedNodes.push_back(node);
    } else {
      stray.negativeNodes.push_back(node);
    }
  }
  for (int node = 1; node <= circuit.nodeCount; ++node) addStrayCapacitance(circuit, node, farads);
  design.stray = std::move(stray);
}

}  // namespace filtercalc
