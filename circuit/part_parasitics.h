// The elements that real parts and a real board add to a ladder
// (ladder_circuit.h): the self-resonance of a part, the stray capacitance
// of a node, and a component built of two parts. Each is added to the one
// circuit description as parts of its own, so that the simulation, the
// netlist and the schematic see them as they see every part.
//
// The model. A part whose self-resonant frequency is f_r resonates there
// with an element of its own:
//   an inductor L gets a capacitance Cpar = 1 / ((2π f_r)² L) across it,
//   a capacitor C gets an inductance Lpar = 1 / ((2π f_r)² C) in series,
// each computed from the part's nominal value and fixed from then on (a
// part that strays within its tolerance keeps the winding's capacitance or
// the leads' inductance it has). A stray capacitance C_s stands from a node
// to ground as a shunt branch of its own. The elements are labelled after
// what they belong to: "Cpar_L2", "Lpar_C3", "Cstray4".
//
// Where an element joins a part that already stands in a network of the
// same form (a capacitor in a series chain gaining its series Lpar, an
// inductor among legs side by side gaining its Cpar), it joins that
// network instead of nesting one of its own, so that every network keeps
// members of alternating form.
#ifndef FILTERCALC_CIRCUIT_PART_PARASITICS_H_
#define FILTERCALC_CIRCUIT_PART_PARASITICS_H_

#include <span>
#include <string>
#include <vector>

#include "circuit/ladder_circuit.h"

namespace filtercalc {

// Adds the self-resonance of part `part` at `srfHertz`; its index.
int addSelfResonance(LadderCircuit& circuit, int part, double srfHertz);

// Adds a stray capacitance from `node` (1 to nodeCount) to ground as a
// shunt branch of its own, placed in signal order among the branches at
// that node; its index.
int addStrayCapacitance(LadderCircuit& circuit, int node, double farads);

// Builds component `part` of two: a second part of the same type, labelled
// `label`, of `value`, in series or in parallel with it; its index.
int addSecondPart(LadderCircuit& circuit, int part, const std::string& label, double value,
                  bool parallel);

// The reactance X of a network at ω (rad/s) with these values, its parts
// lossless: ωL for an inductor, -1/(ωC) for a capacitor; in series the
// reactances add, side by side the susceptances -1/X.
double networkReactance(const LadderCircuit& circuit, const Network& network,
                        std::span<const double> values, double omega);

// The parts that belong to component `part`: itself, its second part and
// the self-resonance elements of both.
std::vector<int> partsBelongingTo(const LadderCircuit& circuit, int part);

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_PART_PARASITICS_H_
