#include "design/making/lossy_prototype.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "circuit/circuit_response.h"

namespace filtercalc {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// DC, as a frequency the simulation takes: this far below the pass edge.
constexpr double kDcPerEdge = 1e-9;
constexpr int kStopBandDecades = 4;
constexpr int kStopBandPointsPerDecade = 50;

std::optional<double> qualityOf(double dissipation) {
  if (dissipation == 0.0) return std::nullopt;
  return 1.0 / dissipation;
}

}  // namespace

LadderCircuit lossyPrototypeCircuit(const PrototypeLadder& ladder, DissipationForm form,
                                    PrototypeDissipation dissipation) {
  const bool inverse = form == DissipationForm::kInverseShift;
  LadderCircuit c;
  c.kind = inverse ? FilterType::kHighPass : FilterType::kLowPass;
  c.order = int(ladder.elements.size());
  c.sourceOhms = 1.0;
  c.loadOhms = ladder.loadOhms;
  // Q = 1/d at 1 / (2 pi) Hz; the inverse shift's capacitors are the
  // prototype's inductors, and its inductors the capacitors.
  c.quality.atHertz = 1.0 / kTwoPi;
  c.quality.inductorQ = qualityOf(inverse ? dissipation.capacitors : dissipation.inductors);
  c.quality.capacitorQ = qualityOf(inverse ? dissipation.inductors : dissipation.capacitors);
  int number = 0;
  for (const PrototypeElement& e : ladder.elements) {
    ++number;
    const bool series = e.kind == PrototypeElement::Kind::kSeriesInductor;
    if (!series && e.kind != PrototypeElement::Kind::kShuntCapacitor)
      throw std::invalid_argument("lossy prototype: a ladder with traps");
    // The shift keeps the element; the inverse shift makes a series L a
    // series C of 1/L and a shunt C a shunt L of 1/C.
    const bool inductor = series != inverse;
    const double value = series ? e.inductance : e.capacitance;
    Part part;
    part.label = (inductor ? "L" : "C") + std::to_string(number);
    part.type = inductor ? PartType::kInductor : PartType::kCapacitor;
    part.value = inverse ? 1.0 / value : value;
    part.branch = int(c.branches.size());
    c.parts.push_back(part);
    Branch branch;
    branch.placement = series ? Placement::kSeries : Placement::kShunt;
    branch.node = c.nodeCount;
    branch.network = Network::ofPart(int(c.parts.size()) - 1);
    c.branches.push_back(branch);
    if (series) ++c.nodeCount;
  }
  return c;
}

double lossyPrototypeHertz(double omega, DissipationForm form) {
  return (form == DissipationForm::kInverseShift ? 1.0 / omega : omega) / kTwoPi;
}

LossyShape lossyShape(const CharacteristicFunction& target, const PrototypeLadder& ladder,
                      DissipationForm form, PrototypeDissipation dissipation) {
  const LadderCircuit circuit = lossyPrototypeCircuit(ladder, form, dissipation);
  const std::vector<double> values = circuit.values();
  const LadderResponse response(circuit, values);
  const auto loss = [&](double omega) { return response.lossDb(lossyPrototypeHertz(omega, form)); };
  const double edge = target.passEdge;
  const double dc = edge * kDcPerEdge;
  std::vector<double> pass{dc, edge};
  const int points = 64 * target.order + 200;
  for (int i = 1; i < points; ++i) pass.push_back(edge * i / points);
  for (double w : target.passBandPeaks)
    if (w > 0.0 && w <= edge) pass.push_back(w);
  for (double z : target.reflectionZeros)
    if (z <= edge) pass.push_back(z);
  LossyShape shape;
  shape.referenceLossDb = loss(dc);
  const double targetAtDc = lossDb(target, 0.0);
  double largest = -std::numeric_limits<double>::infinity();
  double smallest = std::numeric_limits<double>::infinity();
  double targetLargest = largest;
  double targetSmallest = smallest;
  for (double w : pass) {
    const double a = loss(w);
    const double t = lossDb(target, w);
    largest = std::max(largest, a);
    smallest = std::min(smallest, a);
    targetLargest = std::max(targetLargest, t);
    targetSmallest = std::min(targetSmallest, t);
    shape.deviationDb =
        std::max(shape.deviationDb, std::fabs(a - shape.referenceLossDb - (t - targetAtDc)));
  }
  shape.flatnessDb = largest - smallest;
  shape.targetFlatnessDb = targetLargest - targetSmallest;
  // The transition band, for the deviation only.
  for (int i = 1; i < points; ++i) {
    const double w = edge + (target.stopEdge - edge) * i / points;
    const double t = lossDb(target, w);
    shape.deviationDb =
        std::max(shape.deviationDb, std::fabs(loss(w) - shape.referenceLossDb - (t - targetAtDc)));
  }
  double stop = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= kStopBandDecades * kStopBandPointsPerDecade; ++i) {
    const double w = target.stopEdge * std::pow(10.0, double(i) / kStopBandPointsPerDecade);
    stop = std::min(stop, loss(w));
  }
  shape.stopBandDb = stop - shape.referenceLossDb;
  shape.targetStopBandDb = smallestStopBandLossDb(target) - targetAtDc;
  return shape;
}

bool meetsTargetShape(const LossyShape& shape, double toleranceDb) {
  return shape.flatnessDb <= shape.targetFlatnessDb + toleranceDb &&
         shape.stopBandDb >= shape.targetStopBandDb - toleranceDb;
}

}  // namespace filtercalc
