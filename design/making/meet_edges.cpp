#include "design/making/meet_edges.h"

#include <algorithm>
#include <cmath>

namespace filtercalc {
namespace {

EdgeMeetingBand bandPass(const BandEdges& e) {
  const double f0Squared = e.cutoutMinusU * e.cutoutPlusU;
  const double passWidth = e.cutoutPlusU - e.cutoutMinusU;
  // The low-pass frequency of a stop edge s for the bandwidth P.
  const auto reach = [&](double s) { return std::fabs(s * s - f0Squared) / (s * passWidth); };
  const double nearest = std::min(reach(e.bottomMinusL), reach(e.bottomPlusL));
  return {1.0 / nearest, passWidth};
}

EdgeMeetingBand bandReject(const BandEdges& e) {
  const double f0Squared = e.bottomMinusL * e.bottomPlusL;
  const double stopWidth = e.bottomPlusL - e.bottomMinusL;
  // The low-pass frequency of a pass edge c for the bandwidth S.
  const auto reach = [&](double c) { return c * stopWidth / std::fabs(f0Squared - c * c); };
  const double farthest = std::max(reach(e.cutoutMinusU), reach(e.cutoutPlusU));
  return {farthest, stopWidth};
}

}  // namespace

EdgeMeetingBand edgeMeetingBand(const BandEdges& edges) {
  return edges.kind == FilterType::kBandReject ? bandReject(edges) : bandPass(edges);
}

}  // namespace filtercalc
