#include "design/parts/resonator_tuning.h"

#include "design/parts/resonator_alignment.h"
#include "design/parts/standard_values.h"

namespace filtercalc {

double tunedHertz(const LadderCircuit& circuit, const ResonatorTuning& tuning,
                  std::span<const double> values, int resonator) {
  const ResonantPair& pair = circuit.resonators[static_cast<size_t>(resonator)];
  switch (tuning.rule) {
    case ResonatorTuning::Rule::kAlignment:
      return alignmentHertz(circuit, tuning.structure, values, resonator, pair.targetHertz);
    case ResonatorTuning::Rule::kOwnResonance:
      break;
  }
  return pairHertz(pair, values);
}

std::vector<double> tunedValues(const LadderCircuit& circuit, const ResonatorTuning& tuning,
                                std::span<const double> values) {
  switch (tuning.rule) {
    case ResonatorTuning::Rule::kAlignment:
      return alignedValues(circuit, tuning.structure, values);
    case ResonatorTuning::Rule::kOwnResonance:
      break;
  }
  return tunedToTargets(circuit, values);
}

}  // namespace filtercalc
