#include "design/parts/standard_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/parts/resonator_tuning.h"

namespace filtercalc {
namespace {

// The exact values with the listed parts replaced by their standard ones.
std::vector<double> withRounded(const std::vector<double>& exact,
                                const std::vector<double>& standard,
                                std::initializer_list<int> parts) {
  std::vector<double> values = exact;
  for (int part : parts) values[static_cast<size_t>(part)] = standard[static_cast<size_t>(part)];
  return values;
}

// How far a resonator's tuning with the standard values lies from its
// target, relatively.
double offTarget(const LadderCircuit& circuit, const ResonatorTuning& tuning, int resonator,
                 std::span<const double> values) {
  const double target = circuit.resonators[static_cast<size_t>(resonator)].targetHertz;
  return std::fabs(tunedHertz(circuit, tuning, values, resonator) / target - 1.0);
}

std::vector<RoundingCulprit> culpritsAlone(const LadderCircuit& circuit,
                                           const std::vector<double>& exact,
                                           const std::vector<double>& standard,
                                           const Requirement& requirement) {
  std::vector<RoundingCulprit> culprits;
  for (size_t i = 0; i < circuit.resonators.size(); ++i) {
    const ResonantPair& pair = circuit.resonators[i];
    const LossCheck alone = checkRequirement(
        circuit, withRounded(exact, standard, {pair.inductor, pair.capacitor}), requirement);
    if (!alone.met()) culprits.push_back({static_cast<int>(i), -1, alone});
  }
  for (size_t part = 0; part < circuit.parts.size(); ++part) {
    const int index = static_cast<int>(part);
    if (inSomePair(circuit, index)) continue;
    const LossCheck alone =
        checkRequirement(circuit, withRounded(exact, standard, {index}), requirement);
    if (!alone.met()) culprits.push_back({std::nullopt, index, alone});
  }
  return culprits;
}

// Every pair, those farthest off their target first, each with its own check.
std::vector<RoundingCulprit> everyPair(const LadderCircuit& circuit,
                                       const ResonatorTuning& tuning,
                                       const std::vector<double>& exact,
                                       const std::vector<double>& standard,
                                       const Requirement& requirement) {
  std::vector<int> order(circuit.resonators.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return offTarget(circuit, tuning, a, standard) > offTarget(circuit, tuning, b, standard);
  });
  std::vector<RoundingCulprit> culprits;
  for (int i : order) {
    const ResonantPair& pair = circuit.resonators[static_cast<size_t>(i)];
    culprits.push_back(
        {i, -1,
         checkRequirement(circuit, withRounded(exact, standard, {pair.inductor, pair.capacitor}),
                          requirement)});
  }
  return culprits;
}

}  // namespace

bool inSomePair(const LadderCircuit& circuit, int part) {
  return std::any_of(
      circuit.resonators.begin(), circuit.resonators.end(),
      [part](const ResonantPair& p) { return p.inductor == part || p.capacitor == part; });
}

std::vector<double> tunedToTargets(const LadderCircuit& circuit, std::span<const double> values) {
  std::vector<double> tuned(values.begin(), values.end());
  for (const ResonantPair& pair : circuit.resonators) {
    const double omega = 2.0 * std::numbers::pi * pair.targetHertz;
    tuned[static_cast<size_t>(pair.capacitor)] =
        1.0 / (omega * omega * values[static_cast<size_t>(pair.inductor)]);
  }
  return tuned;
}

StandardCircuit standardCircuit(const LadderCircuit& circuit, const ResonatorTuning& tuning,
                                const std::vector<double>& exact, bool exactMeets,
                                ESeries series, const Requirement& requirement) {
  StandardCircuit s{series, {}, {}, {}, false, false, {}, {}};
  s.values.reserve(exact.size());
  for (double value : exact) s.values.push_back(nearestSeriesValue(value, series));
  s.check = checkRequirement(circuit, s.values, requirement);
  s.judged = !s.check.met() && exactMeets;
  if (s.judged) {
    s.culprits = culpritsAlone(circuit, exact, s.values, requirement);
    if (s.culprits.empty() && !circuit.resonators.empty()) {
      s.culprits = everyPair(circuit, tuning, exact, s.values, requirement);
      s.together = true;
    }
  }
  s.tunedValues = tunedValues(circuit, tuning, s.values);
  s.tuned = checkRequirement(circuit, s.tunedValues, requirement);
  return s;
}

}  // namespace filtercalc
