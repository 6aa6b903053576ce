// The board's stray capacitance (--stray-capacitance C): C from every node
// of the ladder to ground, held by the circuit as parts of its own
// (circuit/part_parasitics.h), so that every figure of the design sees it.
//
// A synthesised design accounts for it where it can: the stray at a node
// stands in parallel with that node's shunt capacitor (a shunt branch that
// is a capacitor, or has one among its legs side by side), so that the
// capacitor is made smaller by C and the node sees the capacitance it was
// designed for. Where the capacitor would go negative (or to 0), it stays
// as designed; where a node has no shunt capacitor (a shunt inductor, a
// series resonator to ground, a node between series branches), nothing
// can take the stray out. Both are recorded, node by node, for the
// report's findings.
#ifndef FILTERCALC_DESIGN_PARTS_STRAY_CAPACITANCE_H_
#define FILTERCALC_DESIGN_PARTS_STRAY_CAPACITANCE_H_

#include "design/values/design_request.h"
#include "design/values/filter_design.h"

namespace filtercalc {

// Leaves a design without --stray-capacitance as it is.
void applyStrayCapacitance(const DesignRequest& request, FilterDesign& design);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_STRAY_CAPACITANCE_H_
