// Unequal dissipation: the correction of a lossy ladder's values so that
// its loss follows a target shape.
//
// Predistortion (predistortion.h) is exact only for the same dissipation d
// in every element, where the lossy ladder is the lossless one at s + d.
// With the inductors' d_L and the capacitors' d_C apart there is no such
// substitution, but an exact ladder still exists nearby: the lossy
// all-pole ladder's 1/|S21|^2 is a polynomial of degree n in w^2, as is
// the approximation's 1 + |K|^2, so a ladder whose loss equals the
// target's plus a flat A_f at n + 1 frequencies has the target's shape at
// every frequency. Its n values and its load are n + 1 unknowns, with A_f
// n + 2, for the n + 1 equations: a family of exact ladders, one for each
// load (as the predistortion of equal d has one for each scale).
//
// The iteration. Newton's, on the logarithms of the values (so that they
// stay positive), of the load where it is free, and A_f in nepers, until
//
//     A(f_j) = target_j + A_f,   j = 0 ... N,
//
// the loss A simulated by circuit_response; with more unknowns than
// equations each step is the least one that solves the linearised system,
// J^T (J J^T)^-1 (-r), so that the load moves only as far as it must. The
// Jacobian comes from central differences of the simulation (steps of 1e-6
// in the logarithm, whose error, of the order of the step squared, slows
// only the last digits). Each step is halved until the largest residual
// falls; the iteration stops when it is below 1e-6 dB, or after 50 steps
// or ten halvings that do not help, and says whether it converged.
//
// For a prototype (correctedForDissipation) the start is the predistortion
// of the mean, (d_L + d_C) / 2 (to first order the dissipation loss is
// 8.686 (d_L W_L + d_C W_C) / P, W the stored energies and P the power
// through the ladder, and in the pass band W_L and W_C are about equal:
// H. W. Bode, Network Analysis and Feedback Amplifier Design, Van Nostrand
// 1945, on dissipation), and the dissipation moves from the mean to the
// parts' own in four steps, each corrected from the last and halved where
// it fails (down to a sixteenth). The frequencies are those at which a
// Chebyshev function of the order has its extremes on the pass band,
// w_j = passEdge cos(j pi / (2 n)), j = 0 ... n, from the edge down to DC,
// and the target the approximation's loss there. The load is free: the own
// load of the predistortion is the edge of its family (where the lossless
// ladder passes all the power at its peak), and unequal dissipation moves
// that edge; the corrected ladder states its load, and the caller matches
// it as predistortion.h does.
//
// What it reaches (`filtercalc_predistortion_bench --unequal`, 0.1 dB,
// k 0.7, at 0.2 and 0.4 of the floor, d_L 2, 4 and 10 times d_C): the
// ripple exactly for every Chebyshev, Legendre and Bessel order 3 to 12
// and the Butterworth orders 3 to 9 and 11; the Butterworth orders 10 and
// 12 fail, and some Bessel corrections stop just short of 1e-6 dB with the
// ripple met to 1e-4 dB. The same iteration on the band kinds' own circuit
// (correctedValues, the prototype's nodes mapped onto both sides of the
// centre) removes the BPF's tilt exactly, started from a predistortion
// into a load a tenth beyond the own one, where the family is regular (at
// its edge the first step finds no descent).
#ifndef FILTERCALC_DESIGN_MAKING_DISSIPATION_CORRECTION_H_
#define FILTERCALC_DESIGN_MAKING_DISSIPATION_CORRECTION_H_

#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/making/lossy_prototype.h"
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

// The values (one per part of `circuit`, starting from `start`) and, with
// freeLoad, the load whose lossy loss (the circuit's own quality) is
// targetDb plus a flat loss at each of `hertz` (at most as many frequencies
// as unknowns: the parts, the flat loss and the free load). The best it
// reached when it does not converge (above); throws std::invalid_argument
// for sizes that do not match.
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
  bool converged = false;  // the shape exact (residualDb within 1e-6 dB)
  int iterations = 0;
};

// The ladder of `design` (designed with the mean dissipation, in its form)
// corrected for the inductors' and capacitors' own dissipation (above);
// with the best ladder the iteration reached, and converged false, where
// it finds none.
CorrectedLadder correctedForDissipation(const PredistortedDesign& design,
                                        PrototypeDissipation dissipation);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_DISSIPATION_CORRECTION_H_
