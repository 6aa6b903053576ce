#include "circuit/compiled_ladder.h"

namespace filtercalc {

CompiledLadder::CompiledLadder(const LadderCircuit& circuit, std::span<const double> values)
    : sourceOhms(circuit.sourceOhms),
      loadOhms(circuit.loadOhms),
      lossless(circuit.lossless()) {
  for (const Branch& branch : circuit.branches) {
    branches.push_back(
        {branch.placement == Placement::kSeries, addGroup(circuit, values, branch.network)});
  }
}

}  // namespace filtercalc
