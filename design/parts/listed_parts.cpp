#include "design/parts/listed_parts.h"

#include <algorithm>
#include <cmath>

#include "circuit/part_parasitics.h"
#include "design/parts/e_series.h"
#include "platform/printable_text.h"

namespace filtercalc {
namespace {

double distance(double x, double value) { return std::fabs(std::log(x / value)); }

// The index of the available part nearest to `target`, the upper one on a
// tie.
size_t nearestIndex(const std::vector<ListedChoice>& available, double target) {
  const auto above = std::lower_bound(available.begin(), available.end(), target,
                                      [](const ListedChoice& c, double v) { return c.value < v; });
  if (above == available.begin()) return 0;
  if (above == available.end()) return available.size() - 1;
  const size_t upper = static_cast<size_t>(above - available.begin());
  return distance(available[upper - 1].value, target) < distance(available[upper].value, target)
             ? upper - 1
             : upper;
}

}  // namespace

double combinedValue(PartType type, double first, double second, bool parallel) {
  // Inductors add in series, capacitors side by side.
  const bool adds = (type == PartType::kInductor) != parallel;
  return adds ? first + second : first * second / (first + second);
}

std::vector<ListedChoice> partsOfType(const PartsList& list, PartType type) {
  std::vector<ListedChoice> parts;
  for (size_t i = 0; i < list.rows.size(); ++i) {
    const ListedRow& row = list.rows[i];
    if (row.type != type) continue;
    if (row.series) {
      for (double value : seriesValues(*row.series, row.minValue, row.maxValue)) {
        parts.push_back({static_cast<int>(i), value});
      }
    } else {
      parts.push_back({static_cast<int>(i), row.value});
    }
  }
  // By value, the list's order among equal values.
  std::stable_sort(parts.begin(), parts.end(),
                   [](const ListedChoice& a, const ListedChoice& b) { return a.value < b.value; });
  return parts;
}

PartBuild nearestBuild(double value, PartType type, const std::vector<ListedChoice>& available,
                       const PartsList& list, bool combine) {
  const ListedChoice single = available[nearestIndex(available, value)];
  PartBuild best{single, std::nullopt, false, single.value};
  if (!combine) return best;
  const double singleDistance = distance(single.value, value);
  std::optional<PartBuild> pair;
  double pairDistance = 0.0;
  for (const bool parallel : {false, true}) {
    // The second part that would make the pair exact, given the first.
    const bool adds = (type == PartType::kInductor) != parallel;
    for (size_t i = available.size(); i-- > 0;) {
      const ListedChoice& a = available[i];
      const double ideal = adds ? value - a.value : 1.0 / (1.0 / value - 1.0 / a.value);
      if (!(ideal > 0.0) || !std::isfinite(ideal)) continue;
      const size_t j = nearestIndex(available, ideal);
      for (size_t k : {j > 0 ? j - 1 : j, j, j + 1 < available.size() ? j + 1 : j}) {
        const ListedChoice& b = available[k];
        const double combined = combinedValue(type, a.value, b.value, parallel);
        const double d = distance(combined, value);
        if (!pair || d < pairDistance) {
          const bool aFirst = a.value >= b.value;
          pair = PartBuild{aFirst ? a : b, aFirst ? b : a, parallel, combined};
          pairDistance = d;
        }
      }
    }
  }
  const double tolerance = list.rows[static_cast<size_t>(single.row)].tolerancePercent / 100.0;
  if (pair && singleDistance - pairDistance > std::log1p(tolerance)) return *pair;
  return best;
}

std::optional<std::string> missingType(const LadderCircuit& design, const PartsList& list) {
  for (const Part& part : design.parts) {
    if (part.parasitic()) continue;
    const bool inductor = part.type == PartType::kInductor;
    const bool listed =
        std::any_of(list.rows.begin(), list.rows.end(),
                    [&part](const ListedRow& row) { return row.type == part.type; });
    if (!listed) {
      return printable(list.name) + ": lists no " + (inductor ? "inductor" : "capacitor") +
             ", and the design needs " + (inductor ? "inductors" : "capacitors") + " (" +
             part.label + ")";
    }
  }
  return std::nullopt;
}

ListedBuildResult buildFromList(const LadderCircuit& design, std::span<const double> values,
                                const PartsList& list, bool combine) {
  const std::vector<ListedChoice> inductors = partsOfType(list, PartType::kInductor);
  const std::vector<ListedChoice> capacitors = partsOfType(list, PartType::kCapacitor);
  ListedBuild b;
  b.circuit = design;
  // The row each listed part of the build comes from, by its index.
  std::vector<int> rowOf(design.parts.size(), -1);
  for (size_t i = 0; i < design.parts.size(); ++i) {
    const Part& part = design.parts[i];
    if (part.parasitic()) continue;
    const std::vector<ListedChoice>& available =
        part.type == PartType::kInductor ? inductors : capacitors;
    if (available.empty()) return {std::nullopt, *missingType(design, list)};
    const PartBuild build = nearestBuild(values[i], part.type, available, list, combine);
    const ListedRow& first = list.rows[static_cast<size_t>(build.first.row)];
    Part& built = b.circuit.parts[i];
    built.value = build.first.value;
    built.quality = OwnQuality{first.q, first.qAtHertz};
    rowOf[i] = build.first.row;
    if (build.second) {
      const std::string label = built.label;
      built.label = label + "a";
      const ListedRow& second = list.rows[static_cast<size_t>(build.second->row)];
      const int j = addSecondPart(b.circuit, static_cast<int>(i), label + "b", build.second->value,
                                  build.parallel);
      b.circuit.parts[static_cast<size_t>(j)].quality = OwnQuality{second.q, second.qAtHertz};
      rowOf.push_back(build.second->row);
    }
    b.builds.push_back(build);
  }
  // The self-resonances, of every listed part of the build.
  const size_t listedParts = b.circuit.parts.size();
  for (size_t i = 0; i < listedParts; ++i) {
    if (rowOf[i] < 0) continue;
    const ListedRow& row = list.rows[static_cast<size_t>(rowOf[i])];
    if (row.srfHertz) addSelfResonance(b.circuit, static_cast<int>(i), *row.srfHertz);
  }
  b.values = b.circuit.values();
  b.tolerancePercent.assign(b.circuit.parts.size(), 0.0);
  for (size_t i = 0; i < listedParts; ++i) {
    if (rowOf[i] >= 0)
      b.tolerancePercent[i] = list.rows[static_cast<size_t>(rowOf[i])].tolerancePercent;
  }
  return {std::move(b), {}};
}

}  // namespace filtercalc
