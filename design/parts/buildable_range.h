// The values a part can be bought or wound as, for the findings that name a
// design's parts outside them. Below about 0.5 pF a capacitor is of the
// size of the strays of its own leads and pads, and below about 1 nH an
// inductor of the inductance of a few millimetres of track: neither can be
// placed as a part and keep its value. Above 1 H an inductor is a large
// iron-cored choke, and above 100 uF a capacitor an electrolytic whose
// losses and tolerance no filter of these parts allows for. The range is a
// rule of thumb for the ordinary leaded and surface-mount parts filters are
// built of, not a law: a value just outside may be made (a printed
// inductor, a trimmer), and it is named so that the builder knows.
#ifndef FILTERCALC_DESIGN_PARTS_BUILDABLE_RANGE_H_
#define FILTERCALC_DESIGN_PARTS_BUILDABLE_RANGE_H_

#include <span>
#include <vector>

#include "circuit/ladder_circuit.h"

namespace filtercalc {

inline constexpr double kSmallestBuildableFarads = 0.5e-12;
inline constexpr double kLargestBuildableFarads = 100e-6;
inline constexpr double kSmallestBuildableHenries = 1e-9;
inline constexpr double kLargestBuildableHenries = 1.0;

// A part whose value lies outside the range of its type.
struct OutOfRangePart {
  int part;      // index into LadderCircuit::parts
  double value;  // henries or farads
  bool below;    // below the range's smallest value, else above its largest
  double limit;  // the value of the range it lies beyond
};

// The smallest and the largest value of a type that can be built, and the
// same as the range's text writes them: "0.5 pF", "100 uF", "1 nH", "1 H".
double smallestBuildable(PartType type);
double largestBuildable(PartType type);
const char* smallestBuildableText(PartType type);
const char* largestBuildableText(PartType type);

// The parts whose values (one per part) lie outside their type's range, in
// the order of the circuit's parts.
std::vector<OutOfRangePart> partsOutOfRange(const LadderCircuit& circuit,
                                            std::span<const double> values);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_BUILDABLE_RANGE_H_
