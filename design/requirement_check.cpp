#include "design/requirement_check.h"

#include "control/design_state.h"

namespace filtercalc {

LossCheck checkRequirement(const LadderCircuit& circuit, std::span<const double> values) {
  const BandCheck bands = checkBands(circuit, values, enteredEdges());
  return {bands, bands.pass.lossDb <= static_cast<double>(design.rippleDb) + kCheckMarginDb,
          bands.stop.lossDb >= static_cast<double>(design.guaranteeAttenuation) - kCheckMarginDb};
}

}  // namespace filtercalc
