// A design built from the parts of a list (--parts, design/values/
// parts_list.h): every component replaced by the listed part nearest to
// its value, or with --combine by a pair of listed parts, and the circuit
// of those parts with each one's own Q, self-resonance and tolerance.
//
// Nearest is on a logarithmic scale, |ln(listed / value)|, as --series
// rounds; a value exactly between two listed ones takes the upper. A
// series row offers every value of its series from its min to its max.
// With --combine a pair may serve instead: two listed parts of the type in
// series or in parallel (the same part twice among them), whose value is
// L1 + L2 or L1 L2 / (L1 + L2) for inductors, C1 C2 / (C1 + C2) or C1 + C2
// for capacitors. The best pair is the nearest; it is taken only where it
// lands closer than the nearest single part by more than that part's
// tolerance, |ln(single / value)| - |ln(pair / value)| > ln(1 + T), since
// nearer than its own tolerance a single part is as good as any. Among
// pairs equally near, the first found wins: series before parallel, then
// the larger first part in the list's order of values.
//
// The circuit of the build is the design's circuit with each component's
// value the listed one, its own Q at its own frequency (the list's q and
// q_at_mhz, by the fixed-resistance law), the second part of a pair joined
// to it in series or in parallel (labelled as the design's part with "b",
// the first with "a": L2a, L2b), and each part with a self-resonance given
// its parasitic element (circuit/part_parasitics.h). Its values are the
// listed values, the parasitic elements' fixed, and every part has a
// tolerance: its row's, 0 for the parasitic elements.
#ifndef FILTERCALC_DESIGN_PARTS_LISTED_PARTS_H_
#define FILTERCALC_DESIGN_PARTS_LISTED_PARTS_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "circuit/ladder_circuit.h"
#include "design/values/parts_list.h"

namespace filtercalc {

// One listed part as chosen: its row and, for a series row, its value.
struct ListedChoice {
  int row = -1;  // index into PartsList::rows
  double value = 0.0;
};

// How a component is built: one listed part, or two in series or in
// parallel.
struct PartBuild {
  ListedChoice first;
  std::optional<ListedChoice> second;
  bool parallel = false;
  double value = 0.0;  // of the part or of the pair
};

// The listed parts of one type, each a value, ascending (a series row's
// values among them).
std::vector<ListedChoice> partsOfType(const PartsList& list, PartType type);

// The best build of a component of this type and value from `available`
// (partsOfType, not empty), as described above.
PartBuild nearestBuild(double value, PartType type, const std::vector<ListedChoice>& available,
                       const PartsList& list, bool combine);

// A pair's value: the two in series or in parallel.
double combinedValue(PartType type, double first, double second, bool parallel);

struct ListedBuild {
  std::vector<PartBuild> builds;         // one per component of the design, in its order
  LadderCircuit circuit;                 // the circuit of the listed parts
  std::vector<double> values;            // one per part of that circuit
  std::vector<double> tolerancePercent;  // one per part of that circuit
};

struct ListedBuildResult {
  std::optional<ListedBuild> build;
  std::string error;  // without a build: "NAME: ..." (a type the list has none of)
};

// Why the list cannot build the circuit (it has no part of a type the
// circuit's components need), or nullopt: "NAME: lists no inductor, ...".
std::optional<std::string> missingType(const LadderCircuit& design, const PartsList& list);

// The design's circuit (its components with these values, its strays as
// they are) built from the list.
ListedBuildResult buildFromList(const LadderCircuit& design, std::span<const double> values,
                                const PartsList& list, bool combine);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_LISTED_PARTS_H_
