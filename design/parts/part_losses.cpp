#include "design/parts/part_losses.h"

#include <cmath>

#include "circuit/band_check.h"

namespace filtercalc {
namespace {

// An HPF's pass band has no top: its loss is reported where every figure
// of the pass band ends it (circuit/band_check.h), kOpenPassBandEnd times
// the pass edge.
constexpr double kHighPassReferencePerEdge = kOpenPassBandEnd;
// DC, as a frequency the simulation can take.
constexpr double kDcPerEdge = 1e-9;

double centreHertz(const FilterDesign& design) {
  const BandEdges& e = design.requirement.edges;
  if (design.centreHertz) return *design.centreHertz;
  return std::sqrt(e.cutoutMinusU * e.cutoutPlusU);
}

}  // namespace

double qualityHertz(const DesignRequest& request, const FilterDesign& design) {
  if (request.build.qAtHertz) return *request.build.qAtHertz;
  if (isBandKind(design.requirement.kind)) return centreHertz(design);
  return design.requirement.edges.cutout;
}

double referenceHertz(const FilterDesign& design) {
  const BandEdges& e = design.requirement.edges;
  switch (e.kind) {
    case FilterType::kHighPass:
      return e.cutout * kHighPassReferencePerEdge;
    case FilterType::kBandPass:
      return centreHertz(design);
    case FilterType::kBandReject:
      return e.cutoutMinusU * kDcPerEdge;
    case FilterType::kLowPass:
      break;
  }
  return e.cutout * kDcPerEdge;
}

void applyPartLosses(const DesignRequest& request, FilterDesign& design) {
  const BuildOptions& build = request.build;
  if (!request.hasRealParts()) return;
  PartQuality& quality = design.circuit.quality;
  quality.inductorQ = build.inductorQ;
  quality.capacitorQ = build.capacitorQ;
  quality.atHertz = qualityHertz(request, design);
  design.requirement.judgeFlatness = true;
  design.requirement.referenceHertz = referenceHertz(design);
  design.requirement.maxLossDb = build.maxLossDb;
}

}  // namespace filtercalc
