#include "design/values/coupled_form.h"

namespace filtercalc {

const char* topologyName(CoupledTopology topology) {
  return topology == CoupledTopology::kTopC ? "top-C" : "mesh";
}

const char* topologyKeyword(CoupledTopology topology) {
  return topology == CoupledTopology::kTopC ? "top-c" : "mesh";
}

const char* matchingName(EndMatching matching) {
  switch (matching) {
    case EndMatching::kSeriesCapacitor:
      return "series capacitor";
    case EndMatching::kTappedCapacitor:
      return "capacitive divider";
    case EndMatching::kShuntCapacitor:
      return "shunt capacitor";
  }
  return "";
}

const char* matchingReason(EndMatching matching) {
  switch (matching) {
    case EndMatching::kSeriesCapacitor:
      return "a series capacitor into the end resonator raises the termination to the "
             "resistance the resonator must see for its external Q";
    case EndMatching::kTappedCapacitor:
      return "a series capacitor would take more of the end resonator's capacitance than the "
             "resonator would keep, so its capacitor is split into a divider with the "
             "termination at the tap";
    case EndMatching::kShuntCapacitor:
      return "a shunt capacitor across the termination lowers it to the series resistance "
             "the end resonator must see for its external Q";
  }
  return "";
}

}  // namespace filtercalc
