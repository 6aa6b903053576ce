// The quantities that the entered edge frequencies demand, and the checks
// the dialogue applies to them.
//
// For every kind, kRequired is the narrower width (or the lower edge)
// divided by the wider one, so a realisable demand lies in (0, 1] and a
// steeper filter has a larger k:
//
//   LPF  kRequired = cutout / bottom           omega0 = 2π·√(bottom·cutout)
//   HPF  kRequired = bottom / cutout           omega0 = 2π·√(bottom·cutout)
//   BPF  kRequired = pass width / stop width   omega0Band = 2π·√(cutout+U · cutout-U)
//   BRF  kRequired = stop width / pass width   omega0Band = 2π·√(bottom+L · bottom-L)
//
// and for the band kinds omegaBand = 2π·√(pass width · stop width). Every
// quantity is a float, rounded when stored; the product under each root is
// formed in float and the root taken in double.
//
// The dialogue computes these on every pass of its frequency questions, and
// filtercalc-design from its command line: one computation for both.
#ifndef FILTERCALC_CONTROL_DERIVED_QUANTITIES_H_
#define FILTERCALC_CONTROL_DERIVED_QUANTITIES_H_

// The table holds no design shallower than this; lower demands are asked
// again instead of being searched for.
inline constexpr double kLowerKLimit = 0.475;

// The ripple menu: answers 1 to kRippleChoices give 0.05, 0.1, 0.5 and
// 1.0 dB, as 32-bit floats (index 0 is no answer).
inline constexpr int kRippleChoices = 4;
inline constexpr float kRippleOfChoice[kRippleChoices + 1] = {0.0f, 0.05f, 0.1f, 0.5f, 1.0f};

// rippleDb from rippleChoice, which must be 1 to kRippleChoices.
void setRippleFromChoice();

// Computes kRequired and omega0 (LPF, HPF) or omega0Band and omegaBand (BPF,
// BRF) from the edge frequencies of design.kind, as they stand.
void deriveFrequencyQuantities();

// True when the edges of design.kind are usable: positive, finite, and in
// the kind's order on the frequency axis (equal edges are accepted).
bool frequenciesInOrder();

// LPF and HPF: lpInductanceScale and lpCapacitanceScale from impedance and
// omega0.
void setLowPassScales();

// True when kRequired lies below kLowerKLimit; a k that is not a number
// (all band edges equal) counts as below it.
bool kRequiredBelowLimit();

#endif  // FILTERCALC_CONTROL_DERIVED_QUANTITIES_H_
