#include "design/values/requirement_check.h"

namespace filtercalc {

LossCheck checkRequirement(const LadderCircuit& circuit, std::span<const double> values,
                           const Requirement& requirement) {
  LossCheck check{checkBands(circuit, values, requirement.edges, requirement.judgeFlatness), false,
                  false, std::nullopt, std::nullopt};
  check.passMet = passFigureDb(check, requirement) <= passLimitDb(requirement) + kCheckMarginDb;
  check.stopMet = check.bands.stop.lossDb >= stopLimitDb(requirement) - kCheckMarginDb;
  if (requirement.maxLossDb) {
    check.maxLossMet = check.bands.pass.lossDb <= *requirement.maxLossDb + kCheckMarginDb;
  }
  if (requirement.judgeFlatness) {
    check.referenceLossDb = insertionLossDb(circuit, values, requirement.referenceHertz);
  }
  return check;
}

}  // namespace filtercalc
