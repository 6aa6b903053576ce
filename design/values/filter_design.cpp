#include "design/values/filter_design.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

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

BandEdges bandEdgesOf(const EnteredRequirement& entered) {
  BandEdges e{};
  e.kind = entered.kind;
  const auto pair = [](const std::vector<double>& hertz) {
    const double a = hertz.front(), b = hertz.back();
    return std::pair{std::min(a, b), std::max(a, b)};
  };
  switch (entered.kind) {
    case FilterType::kLowPass:
    case FilterType::kHighPass:
      e.cutout = entered.pass.hertz.front();
      e.bottom = entered.stop.hertz.front();
      break;
    case FilterType::kBandPass:
    case FilterType::kBandReject:
      std::tie(e.cutoutMinusU, e.cutoutPlusU) = pair(entered.pass.hertz);
      std::tie(e.bottomMinusL, e.bottomPlusL) = pair(entered.stop.hertz);
      break;
  }
  return e;
}

bool geometricallySymmetric(const BandEdges& e, double relativeTolerance) {
  if (!isBandKind(e.kind)) return true;
  const double stopProduct = e.bottomMinusL * e.bottomPlusL;
  const double passProduct = e.cutoutMinusU * e.cutoutPlusU;
  return std::fabs(stopProduct - passProduct) <= relativeTolerance * passProduct;
}

}  // namespace filtercalc
