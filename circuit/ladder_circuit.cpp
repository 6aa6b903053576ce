#include "circuit/ladder_circuit.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace filtercalc {
namespace {

Network combined(Network::Form form, std::vector<Network> members) {
  if (members.size() == 1) return std::move(members.front());
  return {form, -1, std::move(members)};
}

void collectParts(const Network& network, std::vector<int>& parts) {
  if (network.form == Network::Form::kPart) {
    parts.push_back(network.part);
    return;
  }
  for (const Network& member : network.members) collectParts(member, parts);
}

}  // namespace

const char* unitOf(PartType type) { return type == PartType::kInductor ? "H" : "F"; }

double PartQuality::seriesOhms(double henries) const {
  return inductorQ ? 2.0 * std::numbers::pi * atHertz * henries / *inductorQ : 0.0;
}

double PartQuality::parallelSiemens(double farads) const {
  return capacitorQ ? 2.0 * std::numbers::pi * atHertz * farads / *capacitorQ : 0.0;
}

Network Network::inSeries(std::vector<Network> members) {
  return combined(Form::kSeries, std::move(members));
}

Network Network::inParallel(std::vector<Network> members) {
  return combined(Form::kParallel, std::move(members));
}

std::vector<const Network*> Network::legs() const {
  if (form != Form::kParallel) return {this};
  std::vector<const Network*> legs;
  for (const Network& member : members) legs.push_back(&member);
  return legs;
}

std::vector<int> Network::parts() const {
  std::vector<int> parts;
  collectParts(*this, parts);
  return parts;
}

std::vector<double> LadderCircuit::values() const {
  std::vector<double> values;
  values.reserve(parts.size());
  for (const Part& part : parts) values.push_back(part.value);
  return values;
}

bool LadderCircuit::lossless() const {
  if (!quality.lossless()) return false;
  for (const Part& part : parts) {
    if (part.quality) return false;
  }
  return true;
}

bool LadderCircuit::hasParasiticsOrPairs() const {
  for (const Part& part : parts) {
    if (part.parasitic() || part.of >= 0) return true;
  }
  return false;
}

double seriesOhmsOf(const LadderCircuit& circuit, int part, double henries) {
  const Part& p = circuit.parts[static_cast<size_t>(part)];
  if (p.parasitic()) return 0.0;
  if (p.quality) return 2.0 * std::numbers::pi * p.quality->atHertz * henries / p.quality->q;
  return circuit.quality.seriesOhms(henries);
}

double parallelSiemensOf(const LadderCircuit& circuit, int part, double farads) {
  const Part& p = circuit.parts[static_cast<size_t>(part)];
  if (p.parasitic()) return 0.0;
  if (p.quality) return 2.0 * std::numbers::pi * p.quality->atHertz * farads / p.quality->q;
  return circuit.quality.parallelSiemens(farads);
}

double resonantHertz(double henries, double farads) {
  return 1.0 / (2.0 * std::numbers::pi * std::sqrt(henries * farads));
}

double pairHertz(const ResonantPair& pair, std::span<const double> values) {
  return resonantHertz(values[static_cast<size_t>(pair.inductor)],
                       values[static_cast<size_t>(pair.capacitor)]);
}

}  // namespace filtercalc
