// The classical estimate of a coupled-resonator filter's loss at the centre
// from its resonators' unloaded Q (S. B. Cohn, Dissipation loss in
// multiple-coupled-resonator filters, Proc. IRE 47, 1959, pp. 1342-1348:
// its estimate of the loss at the centre, written in this normalisation):
//
//     ΔL0 ≈ 4.343 Σ g_i · (f0 / W) / Qu  dB,
//
// with g_1 ... g_n the prototype's values and W the bandwidth in the same
// normalisation (narrow_band_design.h: the sum Σ g_i / w is the same for
// any choice of it), Qu each resonator's unloaded Q. A resonator of an
// inductor of Q_L and a capacitance of Q_C has 1/Qu = 1/Q_L + 1/Q_C. The
// estimate holds for small losses (ΔL0 of a few dB at most) in a narrow
// band; the simulation of the parts with their Q is the figure to trust.
#ifndef FILTERCALC_DESIGN_MAKING_DISSIPATION_ESTIMATE_H_
#define FILTERCALC_DESIGN_MAKING_DISSIPATION_ESTIMATE_H_

#include <optional>

#include "circuit/ladder_circuit.h"
#include "design/making/narrow_band_design.h"

namespace filtercalc {

// A resonator's unloaded Q from its parts' (nullopt: lossless).
std::optional<double> resonatorUnloadedQ(const PartQuality& quality);

// ΔL0 in dB for resonators of unloaded Q `unloadedQ`.
double classicalCentreLossDb(const NarrowBandCoupling& coupling, double unloadedQ);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_DISSIPATION_ESTIMATE_H_
