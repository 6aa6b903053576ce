// The tuning of a built design's resonators by its rule
// (design/values/resonator_tuning.h): where each resonator is tuned now,
// and the values with every resonator trimmed to its target. The
// standard-value circuit's advice, the tuned builds of the tolerance yield
// and the resonators the formats list all go through these two, so that
// "tuned" means the same for a design everywhere.
//
//   kOwnResonance  the pair's own resonance, pairHertz; trimmed by
//                  tunedToTargets (standard_values.h)
//   kAlignment     the resonator's alignment frequency, alignmentHertz;
//                  trimmed by alignedValues (resonator_alignment.h)
#ifndef FILTERCALC_DESIGN_PARTS_RESONATOR_TUNING_H_
#define FILTERCALC_DESIGN_PARTS_RESONATOR_TUNING_H_

#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/values/resonator_tuning.h"

namespace filtercalc {

// Where resonator i (an index into circuit.resonators) is tuned with these
// values (one per part), in Hz: the frequency its rule tunes to its target.
double tunedHertz(const LadderCircuit& circuit, const ResonatorTuning& tuning,
                  std::span<const double> values, int resonator);

// The values with every resonator's capacitor trimmed until it is tuned to
// its target, every other part as it is.
std::vector<double> tunedValues(const LadderCircuit& circuit, const ResonatorTuning& tuning,
                                std::span<const double> values);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_RESONATOR_TUNING_H_
