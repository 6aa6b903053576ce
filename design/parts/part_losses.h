// Real parts: what --q-inductor, --q-capacitor and --q-at make of a design.
// The circuit's parts get their quality factors (ladder_circuit.h states the
// law: a fixed series resistance 2π f_q L / Q for each inductor, a fixed
// parallel resistance Q / (2π f_q C) for each capacitor), and the
// requirement judges the pass band by its flatness, reports its loss at a
// reference frequency and bounds it by --max-loss.
//
// Q holds at --q-at, by default the pass edge of an LPF or HPF and the
// centre of a BPF or BRF. The loss is reported at DC for an LPF, at the end
// every pass-band figure gives an HPF's pass band (a thousand times the
// pass edge, circuit/band_check.h) for an HPF, at the centre for a BPF, and
// at DC for a BRF, whose centre lies in its stop band.
#ifndef FILTERCALC_DESIGN_PARTS_PART_LOSSES_H_
#define FILTERCALC_DESIGN_PARTS_PART_LOSSES_H_

#include "design/values/design_request.h"
#include "design/values/filter_design.h"

namespace filtercalc {

// Leaves a design without --q-inductor and --q-capacitor as it is.
void applyPartLosses(const DesignRequest& request, FilterDesign& design);

// The frequency at which the quality factors hold, in Hz.
double qualityHertz(const DesignRequest& request, const FilterDesign& design);

// Where the pass band's loss is reported, in Hz.
double referenceHertz(const FilterDesign& design);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_PART_LOSSES_H_
