#include "design/values/requirement_check.h"

namespace filtercalc {

LossCheck checkRequirement(const LadderCircuit& circuit, std::span<const double> values,
                           const Requirement& requirement) {
  LossCheck check{checkBands(circuit, values, requirement.edges, requirement.judgeFlatness), false,
                  false, std::nullopt, std::nullopt};
  check.passMet = passFigureDb(check, requirement) <= passLimitDb(requirement) + kCheckMarginDb;
  if (requirement.maxLossDb) {
    check.maxLossMet = check.bands.pass.lossDb <= *requirement.maxLossDb + kCheckMarginDb;
  }
  if (requirement.judgeFlatness || requirement.stopAboveReference) {
    check.referenceLossDb = insertionLossDb(circuit, values, requirement.referenceHertz);
  }
  check.stopMet = check.bands.stop.lossDb >= stopLimitDb(requirement, check) - kCheckMarginDb;
  return check;
}

double stopLimitDb(const Requirement& q, const LossCheck& check) {
  return q.stopAboveReference ? *check.referenceLossDb + q.guaranteeDb : stopLimitDb(q);
}

}  // namespace filtercalc
