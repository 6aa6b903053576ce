// How a design's resonators are tuned once it is built: the rule that
// "tuned" means for this design, everywhere it is used (the standard-value
// circuit's tuning advice, the tuned builds of the tolerance yield, the
// resonators' frequencies the formats list). A design carries its rule
// (FilterDesign::tuning), so that nothing downstream asks what kind of
// design it is; design/parts/resonator_tuning.h applies it.
//
//   kOwnResonance  each resonant pair on its own: its capacitor trimmed
//                  until the pair's own 1/(2π √(L C)) is its target (the
//                  ladders' resonators and traps, whose pairs stand alone)
//   kAlignment     the practitioners' alignment of a coupled-resonator
//                  filter: each resonator's own capacitor trimmed until the
//                  resonator, its neighbours' nodes shorted (top-C) or their
//                  loops opened (mesh), resonates at its target (Dishal 1951,
//                  design/parts/resonator_alignment.h); the couplings pull
//                  a pair's own resonance away from it, so the pair alone
//                  would be tuned wrong
#ifndef FILTERCALC_DESIGN_VALUES_RESONATOR_TUNING_H_
#define FILTERCALC_DESIGN_VALUES_RESONATOR_TUNING_H_

#include <utility>

#include "design/values/coupled_form.h"

namespace filtercalc {

struct ResonatorTuning {
  enum class Rule { kOwnResonance, kAlignment };
  Rule rule = Rule::kOwnResonance;
  CoupledStructure structure;  // kAlignment: the roles the alignment reads

  static ResonatorTuning ownResonance() { return {}; }
  static ResonatorTuning alignment(CoupledStructure structure) {
    return {Rule::kAlignment, std::move(structure)};
  }
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_RESONATOR_TUNING_H_
