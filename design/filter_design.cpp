#include "design/filter_design.h"

#include <cmath>

namespace filtercalc {

std::vector<EnteredEdge> enteredEdgesOf(const BandEdges& e) {
  switch (e.kind) {
    case FilterType::kHighPass:
      return {{"bottomFrequency", false, e.bottom}, {"cutoutFrequency", true, e.cutout}};
    case FilterType::kBandPass:
      return {{"bottomMinusL", false, e.bottomMinusL},
              {"cutoutMinusU", true, e.cutoutMinusU},
              {"cutoutPlusU", true, e.cutoutPlusU},
              {"bottomPlusL", false, e.bottomPlusL}};
    case FilterType::kBandReject:
      return {{"cutoutMinusU", true, e.cutoutMinusU},
              {"bottomMinusL", false, e.bottomMinusL},
              {"bottomPlusL", false, e.bottomPlusL},
              {"cutoutPlusU", true, e.cutoutPlusU}};
    case FilterType::kLowPass:
      break;
  }
  return {{"cutoutFrequency", true, e.cutout}, {"bottomFrequency", false, e.bottom}};
}

bool geometricallySymmetric(const BandEdges& e, double relativeTolerance) {
  if (!isBandKind(e.kind)) return true;
  const double stopProduct = e.bottomMinusL * e.bottomPlusL;
  const double passProduct = e.cutoutMinusU * e.cutoutPlusU;
  return std::fabs(stopProduct - passProduct) <= relativeTolerance * passProduct;
}

}  // namespace filtercalc
