// The design built from standard parts: every component rounded to the
// nearest value of an E series (e_series.h), the circuit checked again and,
// when it misses, which parts are to blame and what to tune.
//
// Blame is judged one resonant pair at a time: the full-precision circuit
// with only that pair's two parts rounded. A pair that makes the check miss
// on its own leaves the ripple or the guarantee unmet through its own
// deviation, and tuning it back to its target (the band kinds' centre, a
// low-pass or high-pass trap's frequency) is the remedy. A part in no pair
// (the shunt capacitors of a low-pass ladder, say) is judged alone in the
// same way; it has no resonance to tune. When the rounded circuit misses
// but no pair does on its own, the deviations add up, and every pair is to
// be tuned. Where the full-precision circuit misses already, no part is
// blamed: every single one would seem to be.
//
// Tuning is modelled as a trimmed capacitor: the standard inductor as
// bought, the capacitor set by the design's rule (resonator_tuning.h) so
// that the resonator is tuned to its target: the pair on its own, or a
// coupled form's alignment. How far a resonator is off its target is judged
// by the same rule. The circuit with every resonator tuned so is checked
// too; where it still misses, the pairs' impedance levels are too far off,
// and only parts closer to the full-precision values help.
#ifndef FILTERCALC_DESIGN_PARTS_STANDARD_VALUES_H_
#define FILTERCALC_DESIGN_PARTS_STANDARD_VALUES_H_

#include <optional>
#include <span>
#include <vector>

#include "design/parts/e_series.h"
#include "design/values/requirement_check.h"
#include "design/values/resonator_tuning.h"
#include "circuit/ladder_circuit.h"

namespace filtercalc {

// A resonant pair, or a part in none, whose rounding makes the check miss.
struct RoundingCulprit {
  std::optional<int> resonator;  // index into LadderCircuit::resonators
  int part = -1;                 // without a resonator: index into LadderCircuit::parts
  LossCheck alone;               // the exact circuit with only these parts rounded
};

struct StandardCircuit {
  ESeries series;
  std::vector<double> values;  // one per part: the nearest standard value
  LossCheck check;
  // When the check misses: the culprits in the order of the sheet's
  // resonators, then the parts in no pair. When none misses on its own
  // (`together`), every resonator, those farthest off their target first.
  std::vector<RoundingCulprit> culprits;
  bool together = false;
  bool judged = false;              // the culprits were looked for: the exact circuit meets
  std::vector<double> tunedValues;  // every resonator's capacitor trimmed to its target
  LossCheck tuned;
};

// The standard-value circuit of `exact`, checked against the requirement,
// with the culprits of a miss when the exact circuit meets (`exactMeets`).
StandardCircuit standardCircuit(const LadderCircuit& circuit, const ResonatorTuning& tuning,
                                const std::vector<double>& exact, bool exactMeets,
                                ESeries series, const Requirement& requirement);

// The values with every resonant pair's capacitor set to resonate with its
// inductor at the pair's target.
std::vector<double> tunedToTargets(const LadderCircuit& circuit, std::span<const double> values);

// Whether the part belongs to a resonant pair.
bool inSomePair(const LadderCircuit& circuit, int part);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_STANDARD_VALUES_H_
