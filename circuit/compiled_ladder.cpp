#include "circuit/compiled_ladder.h"

namespace filtercalc {
namespace {

// A resistor takes the complex path, like a part with a finite Q.
bool hasResistor(const LadderCircuit& circuit) {
  for (const Part& part : circuit.parts)
    if (part.type == PartType::kResistor) return true;
  return false;
}

}  // namespace

CompiledLadder::CompiledLadder(const LadderCircuit& circuit, std::span<const double> values)
    : sourceOhms(circuit.sourceOhms),
      loadOhms(circuit.loadOhms),
      lossless(circuit.lossless() && !hasResistor(circuit)) {
  for (const Branch& branch : circuit.branches) {
    branches.push_back(
        {branch.placement == Placement::kSeries, addGroup(circuit, values, branch.network)});
  }
}

}  // namespace filtercalc
