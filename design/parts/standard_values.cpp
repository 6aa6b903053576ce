#include "design/parts/standard_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "circuit/part_parasitics.h"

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

// How far a pair's standard resonance lies from its target, relatively.
double offTarget(const ResonantPair& pair, std::span<const double> values) {
  return std::fabs(pairHertz(pair, values) / pair.targetHertz - 1.0);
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
    if (inSomePair(circuit, index) || circuit.parts[part].parasitic()) continue;
    const LossCheck alone =
        checkRequirement(circuit, withRounded(exact, standard, {index}), requirement);
    if (!alone.met()) culprits.push_back({std::nullopt, index, alone});
  }
  return culprits;
}

// Every pair, those farthest off their target first, each with its own check.
std::vector<RoundingCulprit> everyPair(const LadderCircuit& circuit,
                                       const std::vector<double>& exact,
                                       const std::vector<double>& standard,
                                       const Requirement& requirement) {
  std::vector<int> order(circuit.resonators.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return offTarget(circuit.resonators[static_cast<size_t>(a)], standard) >
           offTarget(circuit.resonators[static_cast<size_t>(b)], standard);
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

namespace {

bool contains(const Network& network, int part) {
  if (network.form == Network::Form::kPart) return network.part == part;
  for (const Network& member : network.members) {
    if (contains(member, part)) return true;
  }
  return false;
}

bool containsAny(const Network& network, const std::vector<int>& parts) {
  for (int part : parts) {
    if (contains(network, part)) return true;
  }
  return false;
}

// The innermost network that holds both parts.
const Network& containerOf(const Network& network, int a, int b) {
  for (const Network& member : network.members) {
    if (contains(member, a) && contains(member, b)) return containerOf(member, a, b);
  }
  return network;
}

// Sets capacitor `part` within `network` so that the network's reactance
// at ω is `reactance`; leaves it where no positive value can.
void solveFor(const LadderCircuit& circuit, const Network& network, int part, double reactance,
              double omega, std::vector<double>& values) {
  if (network.form == Network::Form::kPart) {
    if (reactance < 0.0 && std::isfinite(reactance)) {
      values[static_cast<size_t>(part)] = -1.0 / (omega * reactance);
    }
    return;
  }
  const bool series = network.form == Network::Form::kSeries;
  // In series the others' reactances, side by side their susceptances.
  double rest = series ? reactance : -1.0 / reactance;
  const Network* holder = nullptr;
  for (const Network& member : network.members) {
    if (contains(member, part)) {
      holder = &member;
      continue;
    }
    const double x = networkReactance(circuit, member, values, omega);
    rest -= series ? x : -1.0 / x;
  }
  solveFor(circuit, *holder, part, series ? rest : -1.0 / rest, omega, values);
}

// A pair among parasitic elements and parts built of two: the capacitor
// set so that the pair, with every element that belongs to its two parts
// (and a node's stray where the pair is the whole shunt branch there),
// resonates at its target.
void tunePair(const LadderCircuit& circuit, const ResonantPair& pair, std::vector<double>& values) {
  const double omega = 2.0 * std::numbers::pi * pair.targetHertz;
  std::vector<int> side = partsBelongingTo(circuit, pair.inductor);
  const std::vector<int> capacitorSide = partsBelongingTo(circuit, pair.capacitor);
  side.insert(side.end(), capacitorSide.begin(), capacitorSide.end());
  const Branch& branch =
      circuit.branches[static_cast<size_t>(circuit.parts[static_cast<size_t>(pair.capacitor)].branch)];
  const Network& container = containerOf(branch.network, pair.inductor, pair.capacitor);
  const bool series = container.form == Network::Form::kSeries;
  double rest = 0.0;  // what the capacitor's member must make up: a reactance, or a susceptance
  const Network* holder = &container;
  bool whole = true;
  if (container.form != Network::Form::kPart) {
    for (const Network& member : container.members) {
      if (!containsAny(member, side)) {
        whole = false;
        continue;
      }
      if (contains(member, pair.capacitor)) {
        holder = &member;
        continue;
      }
      const double x = networkReactance(circuit, member, values, omega);
      rest -= series ? x : -1.0 / x;
    }
  }
  if (!series && whole && &container == &branch.network && branch.placement == Placement::kShunt) {
    for (size_t i = 0; i < circuit.parts.size(); ++i) {
      const Part& part = circuit.parts[i];
      const Branch& at = circuit.branches[static_cast<size_t>(part.branch)];
      if (part.role == PartRole::kStray && at.node == branch.node) rest -= omega * values[i];
    }
  }
  solveFor(circuit, *holder, pair.capacitor, series ? rest : -1.0 / rest, omega, values);
}

}  // namespace

std::vector<double> tunedToTargets(const LadderCircuit& circuit, std::span<const double> values) {
  std::vector<double> tuned(values.begin(), values.end());
  if (circuit.hasParasiticsOrPairs()) {
    for (const ResonantPair& pair : circuit.resonators) tunePair(circuit, pair, tuned);
    return tuned;
  }
  for (const ResonantPair& pair : circuit.resonators) {
    const double omega = 2.0 * std::numbers::pi * pair.targetHertz;
    tuned[static_cast<size_t>(pair.capacitor)] =
        1.0 / (omega * omega * values[static_cast<size_t>(pair.inductor)]);
  }
  return tuned;
}

StandardCircuit standardCircuit(const LadderCircuit& circuit, const std::vector<double>& exact,
                                bool exactMeets, ESeries series, const Requirement& requirement) {
  StandardCircuit s{series, {}, {}, {}, false, false, {}, {}};
  s.values.reserve(exact.size());
  for (size_t i = 0; i < exact.size(); ++i) {
    // The parasitic elements are the circuit's own.
    s.values.push_back(circuit.parts[i].parasitic() ? exact[i] : nearestSeriesValue(exact[i], series));
  }
  s.check = checkRequirement(circuit, s.values, requirement);
  s.judged = !s.check.met() && exactMeets;
  if (s.judged) {
    s.culprits = culpritsAlone(circuit, exact, s.values, requirement);
    if (s.culprits.empty() && !circuit.resonators.empty()) {
      s.culprits = everyPair(circuit, exact, s.values, requirement);
      s.together = true;
    }
  }
  s.tunedValues = tunedToTargets(circuit, s.values);
  s.tuned = checkRequirement(circuit, s.tunedValues, requirement);
  return s;
}

}  // namespace filtercalc
