// The practitioners' alignment of a coupled-resonator filter: each
// resonator tuned on its own, its neighbours out of the way, to the
// frequency the design gives it (M. Dishal, Alignment and adjustment of
// synchronously tuned multiple-resonant-circuit filters, Proc. IRE 39,
// 1951, pp. 1448-1455: each resonator tuned for a peak or a dip at the
// centre with the next one short-circuited; J. B. Ness, A unified approach
// to the design, measurement, and tuning of coupled-resonator filters,
// IEEE Trans. MTT 46, 1998, pp. 343-351, the same condition read from the
// reflected group delay).
//
// The condition:
//   top-C  resonator i with its neighbours' nodes shorted to ground: its
//          inductor, its own capacitor and the coupling capacitors to both
//          neighbours (now to ground) in parallel, and at an end the end
//          coupling with its termination; it resonates where the node's
//          susceptance vanishes.
//   mesh   resonator i with its neighbours' series resonators opened: its
//          inductor and capacitor in series with the coupling capacitors to
//          both neighbours (now each in series to ground), and at an end the
//          end capacitor in parallel with its termination; it resonates
//          where the loop's reactance vanishes.
// The narrow-band design aligns every resonator at the centre exactly (its
// resonators and couplings are made so: narrow_band_design.h). The
// corrected design moves each a little, and the alignment frequencies it
// lists are the tuning targets (the circuit's resonant pairs' targets).
//
// The trimmed part is each resonator's own capacitor (the upper part C1a of
// a divider), set so that the resonator with every other part as built
// aligns at its target: the other parts' errors are tuned out with it,
// as they are on the bench.
#ifndef FILTERCALC_DESIGN_MAKING_RESONATOR_ALIGNMENT_H_
#define FILTERCALC_DESIGN_MAKING_RESONATOR_ALIGNMENT_H_

#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/making/coupled_layout.h"

namespace filtercalc {

// Where resonator i (0 to n-1) resonates under the alignment condition,
// with these values (one per part), in Hz; near `nearHertz` (the centre).
double alignmentHertz(const LadderCircuit& circuit, const CoupledStructure& structure,
                      std::span<const double> values, int resonator, double nearHertz);

// The values with every resonator's trimmed capacitor set so that it
// aligns at its resonant pair's target, the other parts as they are.
std::vector<double> alignedValues(const LadderCircuit& circuit, const CoupledStructure& structure,
                                  std::span<const double> values);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_RESONATOR_ALIGNMENT_H_
