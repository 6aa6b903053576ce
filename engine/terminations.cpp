#include "engine/terminations.h"

#include <cmath>

#include "engine/characteristic_function.h"

namespace filtercalc {

double mismatchLossDb(double loadOhms) {
  const double r = loadOhms;
  return 10.0 / std::log(10.0) * std::log1p((r - 1.0) * (r - 1.0) / (4.0 * r));
}

double loadRatioOfMismatch(double lossDb) {
  const double eps = rippleFactor(lossDb);
  const double root = std::sqrt(1.0 + eps * eps) + eps;
  return root * root;
}

MatchingResistor matchingResistor(double ladderLoadOhms, double loadOhms) {
  const double r0 = ladderLoadOhms;
  const double r = loadOhms;
  MatchingResistor m;
  m.series = r0 > r;
  m.ohms = m.series ? r0 - r : r * r0 / (r - r0);
  m.lossDb = 10.0 * std::fabs(std::log10(r0 / r));
  return m;
}

}  // namespace filtercalc
