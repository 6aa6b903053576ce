#include "design/parts/buildable_range.h"

namespace filtercalc {

double smallestBuildable(PartType type) {
  return type == PartType::kInductor ? kSmallestBuildableHenries : kSmallestBuildableFarads;
}

double largestBuildable(PartType type) {
  return type == PartType::kInductor ? kLargestBuildableHenries : kLargestBuildableFarads;
}

const char* smallestBuildableText(PartType type) {
  return type == PartType::kInductor ? "1 nH" : "0.5 pF";
}

const char* largestBuildableText(PartType type) {
  return type == PartType::kInductor ? "1 H" : "100 uF";
}

std::vector<OutOfRangePart> partsOutOfRange(const LadderCircuit& circuit,
                                            std::span<const double> values) {
  std::vector<OutOfRangePart> out;
  for (size_t i = 0; i < circuit.parts.size(); ++i) {
    const PartType type = circuit.parts[i].type;
    // A resistor (a matching resistor) is bought in any value a ladder
    // needs.
    if (type == PartType::kResistor) continue;
    const double value = values[i];
    if (value < smallestBuildable(type)) {
      out.push_back({static_cast<int>(i), value, true, smallestBuildable(type)});
    } else if (value > largestBuildable(type)) {
      out.push_back({static_cast<int>(i), value, false, largestBuildable(type)});
    }
  }
  return out;
}

}  // namespace filtercalc
