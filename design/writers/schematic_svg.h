// The schematic of a filter's ladder: the one circuit description
// (circuit/ladder_circuit.h) drawn as engineers draw it, as an SVG 1.1
// document.
//
// The drawing. The signal runs from left to right along the top rail: the
// source (a generator from ground) and its resistor RS, then the ladder's
// nodes 1 to nodeCount, then the load resistor RL down to ground. Each node
// is a stretch of the rail with its number above it. A series branch stands
// on the rail between node i and node i + 1; a shunt branch hangs from its
// node down to a ground symbol of its own, the ground symbols of a row in
// line. Several branches at one node hang side by side, in signal order;
// several series branches between the same two nodes are drawn side by
// side as they are connected, in parallel.
//
// A branch's network is drawn by its form, at any depth: a part is its
// symbol (an inductor four humps, a capacitor two plates, a resistor a
// zig-zag) with leads to its two terminals; the members of a series network
// follow one another along the branch, each member's end the next one's
// start; the legs of a parallel network stand side by side, the first on
// the branch's axis and the others beside it (above it in a series branch,
// to its right in a shunt one), joined at both ends by a short bus. A dot
// marks every junction of three or more conductors; wires never cross.
// A part's name and value sit beside its symbol: above and below it when
// the part lies along the rail, to its right when it stands upright.
//
// A row is at most kSchematicRowWidth wide when the ladder allows: a longer
// ladder continues on further rows, each break at a node. The node's rail
// then runs out to an arrow at the end of one row and comes in from an
// arrow at the start of the next, with the node's marker and number on
// both pieces, so that a node is wherever its number is.
//
// The document, for readers and style sheets. Coordinates are integers of
// user units (pixels at 100 %); width, height and viewBox agree. Nothing is
// referenced from outside the document, and the same circuit and texts give
// the same bytes.
//   <g class="wires">        <line class="wire"> the connections, each
//                            horizontal or vertical
//   <g class="part" data-part="L1" data-kind="inductor|capacitor|resistor"
//      data-from="2" data-to="3" data-branch="1">
//                            one per part: <title>, <g class="symbol"> whose
//                            <line> leads end at the part's two terminals
//                            (from: the left or upper one), <text
//                            class="label"> and <text class="value">
//   <g class="termination" data-part="RS" data-from="src" data-to="1">, and
//   RL from nodeCount to 0, drawn as the parts are
//   <g class="source" data-from="src" data-to="0">  the generator
//   <g class="ground">       a lead whose upper end is its terminal, and bars
//   <circle class="junction">
//   <g class="node" data-node="3">  <circle class="node-marker"> centred on
//                            the node's wire, <text class="node-number">
//   <polygon class="continuation" data-node="7">  where a row breaks
// The nodes are named as the SPICE netlist names them: the ladder's nodes
// by their numbers, ground 0, the source's node "src", and a node inside a
// branch, after a member of a series network, "m" and the label of that
// member's first part ("mLs2").
#ifndef FILTERCALC_DESIGN_WRITERS_SCHEMATIC_SVG_H_
#define FILTERCALC_DESIGN_WRITERS_SCHEMATIC_SVG_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/ladder_circuit.h"

namespace filtercalc {

// Wide enough for a ladder of order 9 of any kind on one row, narrow
// enough to read on a screen without scrolling far.
inline constexpr int kSchematicRowWidth = 1400;

// The text of each part's own value (circuit.parts[i].value) in engineering
// notation with its unit, "12.3 nH" (quantity_text.h), in the order of
// circuit.parts.
std::vector<std::string> partValueTexts(const LadderCircuit& circuit);

// The text of a value of a part of this type: "12.3 nH", "470 pF", "263.6 Ω".
std::string partValueText(PartType type, double value);

// The schematic of `circuit` as an SVG document, each part's value shown as
// valueTexts[i] (one per part, in the order of circuit.parts: the exact
// value, a standard one, ...) and `title` above it. A circuit with a finite
// Q (or parts with a Q of their own) says so under the title. Throws std::invalid_argument, saying why, when
// valueTexts does not hold one text per part, or the circuit cannot be
// drawn: a branch at a node it does not have, a network with no members or
// a part index out of range, a part in no branch or in more than one place.
std::string schematicSvg(const LadderCircuit& circuit, std::span<const std::string> valueTexts,
                         std::string_view title);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_WRITERS_SCHEMATIC_SVG_H_
