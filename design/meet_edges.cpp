#include "design/meet_edges.h"

#include <algorithm>
#include <cmath>

#include "control/design_state.h"

namespace filtercalc {
namespace {

void storeBandQuantities(double k, double widthHertz) {
  design.kRequired = static_cast<float>(k);
  design.omegaBand = static_cast<float>(2.0 * kPi * widthHertz / std::sqrt(k));
}

void deriveBandPass() {
  const double lower = design.cutoutMinusU;
  const double upper = design.cutoutPlusU;
  const double f0Squared = lower * upper;
  const double passWidth = upper - lower;
  // The low-pass frequency of a stop edge s for the bandwidth P.
  const auto reach = [&](double s) { return std::fabs(s * s - f0Squared) / (s * passWidth); };
  const double nearest = std::min(reach(design.bottomMinusL), reach(design.bottomPlusL));
  storeBandQuantities(1.0 / nearest, passWidth);
}

void deriveBandReject() {
  const double lower = design.bottomMinusL;
  const double upper = design.bottomPlusL;
  const double f0Squared = lower * upper;
  const double stopWidth = upper - lower;
  // The low-pass frequency of a pass edge c for the bandwidth S.
  const auto reach = [&](double c) { return c * stopWidth / std::fabs(f0Squared - c * c); };
  const double farthest = std::max(reach(design.cutoutMinusU), reach(design.cutoutPlusU));
  storeBandQuantities(farthest, stopWidth);
}

}  // namespace

void deriveEdgeMeetingBandQuantities() {
  if (design.kind == BPF) deriveBandPass();
  if (design.kind == BRF) deriveBandReject();
}

}  // namespace filtercalc
