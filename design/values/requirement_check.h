// The one test of a circuit against what was asked for: the largest loss
// over the entered pass band within the ripple, the smallest loss from the
// entered stop edges on at least the guarantee. The text, CSV and JSON
// checks, the standard-value circuit, the tuning advice and every trial of
// the tolerance yield go through it, so "met" means the same everywhere.
//
// Parts with a finite Q lose power in the pass band, which no ripple
// allows for: there the pass band is judged by its flatness, the largest
// less the smallest loss over it, and the loss itself is reported apart
// (and bounded by --max-loss where it is given).
//
// Between unequal terminations every frequency loses the same mismatch
// loss on top of the response (flatLossDb); the ripple and the guarantee
// are judged on top of it: at most flatLossDb + rippleDb up to the pass
// edges, at least flatLossDb + guaranteeDb from the stop edges on.
// --max-loss bounds the whole loss.
//
// A predistorted design (predistorted_design.h) trades a flat loss for its
// shape: its stop band is judged above the loss at the reference point,
// the guarantee on top of that loss, each circuit checked on its own.
#ifndef FILTERCALC_DESIGN_VALUES_REQUIREMENT_CHECK_H_
#define FILTERCALC_DESIGN_VALUES_REQUIREMENT_CHECK_H_

#include <optional>
#include <span>

#include "circuit/band_check.h"
#include "circuit/circuit_response.h"
#include "circuit/filter_type.h"
#include "circuit/ladder_circuit.h"

namespace filtercalc {

// A loss within this much of the ripple, or of the guarantee, counts as
// meeting it: the table's designs are verified to 1e-4 dB on their
// normalised floats, and the float component values move the response by
// less than the rest.
inline constexpr double kCheckMarginDb = 1e-3;

// What the filter must do: at most rippleDb of loss up to the pass-band
// edges, at least guaranteeDb from the stop-band edges on.
struct Requirement {
  FilterType kind = FilterType::kLowPass;
  double rippleDb = 0.0;
  double guaranteeDb = 0.0;
  BandEdges edges{};  // Hz
  double flatLossDb = 0.0;  // the flat loss of unequal terminations
  // Parts with a finite Q: the ripple bounds the pass band's flatness, the
  // loss is reported at referenceHertz (DC for LPF and BRF, far above the
  // pass edge for HPF, the centre for BPF) and may be bounded.
  bool judgeFlatness = false;
  double referenceHertz = 0.0;
  std::optional<double> maxLossDb;
  // Predistorted: at least guaranteeDb above the loss at referenceHertz
  // from the stop edges on.
  bool stopAboveReference = false;
};

// The limits the check holds the circuit to. The flat loss lies under the
// ripple unless the flatness is judged (it then cancels out).
inline double passFlatLossDb(const Requirement& q) { return q.judgeFlatness ? 0.0 : q.flatLossDb; }
inline double passLimitDb(const Requirement& q) { return passFlatLossDb(q) + q.rippleDb; }
inline double stopLimitDb(const Requirement& q) { return q.flatLossDb + q.guaranteeDb; }

struct LossCheck;

// The limit of a check's stop band: for a predistorted design the
// guarantee over the check's own reference loss.
double stopLimitDb(const Requirement& q, const LossCheck& check);

struct LossCheck {
  BandCheck bands;
  bool passMet;  // the pass band within the ripple (its largest loss, or its flatness)
  bool stopMet;  // the smallest stop-band loss at least the guarantee
  std::optional<bool> maxLossMet;       // the largest pass-band loss within --max-loss
  std::optional<double> referenceLossDb;  // with a finite Q: the loss at referenceHertz
  bool met() const { return passMet && stopMet && maxLossMet.value_or(true); }
  // With a finite Q: the largest less the smallest pass-band loss.
  std::optional<double> passFlatnessDb() const {
    if (!bands.passMinimum) return std::nullopt;
    return bands.pass.lossDb - bands.passMinimum->lossDb;
  }
};

// What the pass band is judged by: its largest loss, or with a finite Q its
// flatness.
inline double passFigureDb(const LossCheck& check, const Requirement& q) {
  return q.judgeFlatness ? *check.passFlatnessDb() : check.bands.pass.lossDb;
}

// What the stop band is judged by: its least loss, or for a predistorted
// design that loss over the loss at the reference point.
inline double stopFigureDb(const LossCheck& check, const Requirement& q) {
  return q.stopAboveReference ? check.bands.stop.lossDb - *check.referenceLossDb
                              : check.bands.stop.lossDb;
}

// The ladder with these part values (one per part, in the order of its
// parts) against the requirement.
LossCheck checkRequirement(const LadderCircuit& circuit, std::span<const double> values,
                           const Requirement& requirement);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_REQUIREMENT_CHECK_H_
