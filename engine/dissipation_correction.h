// Unequal dissipation: the correction of a lossy ladder's values so that
// its loss follows a target shape.
//
// Predistortion (predistortion.h) is exact only for the same dissipation d
// in every element, where the lossy ladder is the lossless one at s + d.
// With the inductors' d_L and the capacitors' d_C apart there is no such
// substitution: the resistances of a fixed law cannot be scaled in
// impedance with frequency, so no lossless ladder turns into the
// approximation exactly. The design then starts from the predistortion of
// the mean, (d_L + d_C) / 2 (to first order the dissipation loss is
// 8.686 (d_L W_L + d_C W_C) / P, W the stored energies and P the power
// through the ladder, and in the pass band of a ladder W_L and W_C are
// about equal: H. W. Bode, Network Analysis and Feedback Amplifier Design,
// Van Nostrand 1945, on dissipation), and Newton's iteration corrects the
// values of the parts, each as its logarithm so that it stays positive,
// and a common flat loss A_f, until the lossy ladder's loss A, simulated by
// circuit_response, meets
//
//     A(f_j) = target_j + A_f,   j = 0 ... N,
//
// at N + 1 frequencies for N parts: a square system, its Jacobian by
// central differences of the simulation (steps of 1e-6 in the logarithm,
// whose error, of the order of the step squared, slows only the last
// digits of the iteration). Each step is halved until the largest
// residual falls; the iteration stops when it is below 1e-9 dB, and
// fails after 50 steps or when halving ten times does not help.
//
// For a prototype (correctedForDissipation) the frequencies are those at
// which a Chebyshev function of the order has its extremes on the pass
// band, w_j = passEdge cos(j pi / (2 n)), j = 0 ... n, from the edge down
// to DC, and the target the approximation's loss there: the equiripple
// function's own extremes, and for the monotonic ones nodes that crowd
// towards the edge where the loss changes fastest. Between the nodes the
// corrected shape is not exact: lossyShape (lossy_prototype.h) judges it.
// The terminations stay those of the predistorted ladder.
#ifndef FILTERCALC_ENGINE_DISSIPATION_CORRECTION_H_
#define FILTERCALC_ENGINE_DISSIPATION_CORRECTION_H_

#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "engine/lossy_prototype.h"
#include "engine/predistortion.h"

namespace filtercalc {

struct CorrectedValues {
  std::vector<double> values;  // one per part of the circuit
  double loadOhms = 0.0;       // the circuit's, or the one found
  double flatLossDb = 0.0;     // A_f
  double residualDb = 0.0;     // the largest |A(f_j) - target_j - A_f| left
  bool converged = false;      // residualDb within 1e-6 dB
  int iterations = 0;
};

// The values (one per part of `circuit`, starting from `start`) whose lossy
// loss (the circuit's own quality) is targetDb plus a flat loss at each of
// `hertz`, one more frequency than parts. Throws DesignError
// (kUnrealisable) when the iteration does not converge (above), and
// std::invalid_argument for sizes that do not match.
CorrectedValues correctedValues(const LadderCircuit& circuit, std::span<const double> start,
                                std::span<const double> hertz, std::span<const double> targetDb,
                                bool freeLoad);

// The mean (d_L + d_C) / 2 the predistortion of unequal dissipation is
// designed with.
double meanDissipation(PrototypeDissipation dissipation);

struct CorrectedLadder {
  PrototypeLadder ladder;   // its load moved with the values
  double flatLossDb = 0.0;  // the lossy ladder's loss over the target's, at the nodes
  double residualDb = 0.0;
  bool converged = false;   // the shape exact (residualDb within 1e-6 dB)
  int iterations = 0;
};

// The ladder of `design` (designed with the mean dissipation, in its form)
// corrected for the inductors' and capacitors' own dissipation (above).
CorrectedLadder correctedForDissipation(const PredistortedDesign& design,
                                        PrototypeDissipation dissipation);

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_DISSIPATION_CORRECTION_H_
