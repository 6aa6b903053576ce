#include "control/derived_quantities.h"

#include <cmath>

#include "control/design_state.h"

namespace {

bool isPositiveFinite(float hertz) { return hertz > 0.0f && std::isfinite(hertz); }

bool bandEdgesArePositiveFinite() {
  return isPositiveFinite(design.bottomMinusL) && isPositiveFinite(design.cutoutMinusU) &&
         isPositiveFinite(design.cutoutPlusU) && isPositiveFinite(design.bottomPlusL);
}

// 2π·√(a·b): the product is formed from the two floats, the root taken in
// double (std::sqrt of a float would compute in float), and the result
// rounded to a float when stored.
float twoPiRootOfProduct(float a, float b) {
  const float product = a * b;
  return static_cast<float>(2.0 * kPi * std::sqrt(static_cast<double>(product)));
}

void deriveLowPass() {
  design.kRequired = design.cutoutFrequency / design.bottomFrequency;
  design.omega0 = twoPiRootOfProduct(design.bottomFrequency, design.cutoutFrequency);
}

void deriveHighPass() {
  design.kRequired = design.bottomFrequency / design.cutoutFrequency;
  design.omega0 = twoPiRootOfProduct(design.bottomFrequency, design.cutoutFrequency);
}

void deriveBandPass() {
  const float passWidth = design.cutoutPlusU - design.cutoutMinusU;
  const float stopWidth = design.bottomPlusL - design.bottomMinusL;
  design.kRequired = passWidth / stopWidth;
  design.omega0Band = twoPiRootOfProduct(design.cutoutPlusU, design.cutoutMinusU);
  design.omegaBand = twoPiRootOfProduct(passWidth, stopWidth);
}

void deriveBandReject() {
  const float stopWidth = design.bottomPlusL - design.bottomMinusL;
  const float passWidth = design.cutoutPlusU - design.cutoutMinusU;
  design.kRequired = stopWidth / passWidth;
  design.omega0Band = twoPiRootOfProduct(design.bottomPlusL, design.bottomMinusL);
  design.omegaBand = twoPiRootOfProduct(stopWidth, passWidth);
}

}  // namespace

void setRippleFromChoice() { design.rippleDb = kRippleOfChoice[design.rippleChoice]; }

void deriveFrequencyQuantities() {
  switch (design.kind) {
    case LPF:
      deriveLowPass();
      break;
    case HPF:
      deriveHighPass();
      break;
    case BPF:
      deriveBandPass();
      break;
    case BRF:
      deriveBandReject();
      break;
  }
}

// The pass band of a BPF must lie inside the stop-band edges and the
// rejected band of a BRF inside the pass edges; the inner edges must not
// cross either, since crossed edges would demand a k above 1.
bool frequenciesInOrder() {
  switch (design.kind) {
    case LPF:
      return isPositiveFinite(design.cutoutFrequency) && isPositiveFinite(design.bottomFrequency) &&
             design.cutoutFrequency <= design.bottomFrequency;
    case HPF:
      return isPositiveFinite(design.bottomFrequency) && isPositiveFinite(design.cutoutFrequency) &&
             design.bottomFrequency <= design.cutoutFrequency;
    case BPF:
      return bandEdgesArePositiveFinite() && design.bottomMinusL <= design.cutoutMinusU &&
             design.cutoutMinusU <= design.cutoutPlusU && design.cutoutPlusU <= design.bottomPlusL;
    case BRF:
      return bandEdgesArePositiveFinite() && design.cutoutMinusU <= design.bottomMinusL &&
             design.bottomMinusL <= design.bottomPlusL && design.bottomPlusL <= design.cutoutPlusU;
  }
  return false;
}

void setLowPassScales() {
  const float impedance = static_cast<float>(design.impedance);
  design.lpInductanceScale = impedance / design.omega0;
  design.lpCapacitanceScale = 1.0f / (impedance * design.omega0);
}

bool kRequiredBelowLimit() { return !(design.kRequired >= kLowerKLimit); }
