#include "design/making/dissipation_estimate.h"

#include <numeric>

namespace filtercalc {

std::optional<double> resonatorUnloadedQ(const PartQuality& quality) {
  if (quality.lossless()) return std::nullopt;
  double inverse = 0.0;
  if (quality.inductorQ) inverse += 1.0 / *quality.inductorQ;
  if (quality.capacitorQ) inverse += 1.0 / *quality.capacitorQ;
  return 1.0 / inverse;
}

double classicalCentreLossDb(const NarrowBandCoupling& coupling, double unloadedQ) {
  const double sum = std::accumulate(coupling.g.begin(), coupling.g.end(), 0.0);
  return 4.343 * sum / (coupling.fractionalBandwidth * unloadedQ);
}

}  // namespace filtercalc
