// Laying out a filter's ladder from its low-pass prototype: which parts a
// kind makes of each prototype element, their labels, their branches and
// their resonant pairs, for any order. The calculator's sheets draw orders
// 3 to 7 in this pattern, and longer ladders continue it.
//
// The prototype is a low-pass ladder, its elements in signal order: series
// inductors, shunt capacitors, series traps (L || C in the series arm, a
// loss pole) and, in the dual ladder, shunt resonators (L + C to ground).
// Its elements are numbered as the sheets number them: the main elements
// (shunt in the sheets' form, series in the dual one) 1, 3, 5, ..., the
// others 2, 4, 6, ... after the main element they follow, and an element
// ahead of the first main one (the lead-in of the even elliptic ladders) 1.
//
// Each kind turns a prototype element of number i into parts labelled with
// i (LPF values scale directly, HPF invert; the band kinds make every
// inductor a series pair Ls-Cs and every capacitor a parallel pair Lp-Cp,
// BPF, or the other way round, BRF):
//
//   prototype       LPF          HPF             BPF                          BRF
//   series L_i      series L_i   shunt L_i       series Ls_i + Cs_i           series Lp_i || Cp_i
//   shunt C_i       shunt C_i    series C_i      shunt Cp_i || Lp_i           shunt Cs_i + Ls_i
//   series trap     L_i || C_i   shunt C_i + L_i (Ls_i + Cs_i) || Cp_i || Lp_i Lp_i || Cp_i || (Ls_i + Cs_i)
//   shunt resonator L_i + C_i    series L_i||C_i Ls_i + Cs_i + (Lp_i || Cp_i) (Lp_i || Cp_i) + Cs_i + Ls_i
//
// (the HPF keeps each value's letter and swaps series and shunt, as its
// sheet draws it: the high-pass transformation of the dual prototype).
//
// Parts are listed in the sheets' order, which groups them by role:
//   LPF  the series inductors (L1, L2, L4, ...), the traps' capacitors,
//        the shunt capacitors;
//   HPF  the series capacitors, the shunt inductors, the traps' capacitors,
//        the traps' inductors;
//   BPF  every series element's Ls and Cs, the traps' Cp, the traps' Lp,
//        the shunt elements' Cp, then their Lp;
//   BRF  every series element's Lp, then its Cp, the traps' Ls and Cs, the
//        shunt elements' Cs, then their Ls.
// The dual ladders, which no sheet draws, list their parts element by
// element in signal order.
#ifndef FILTERCALC_CIRCUIT_LADDER_LAYOUT_H_
#define FILTERCALC_CIRCUIT_LADDER_LAYOUT_H_

#include <functional>
#include <string>
#include <vector>

#include "circuit/filter_type.h"
#include "circuit/ladder_circuit.h"

namespace filtercalc {

enum class LowPassElement {
  kSeriesInductor,
  kShuntCapacitor,
  kSeriesTrap,      // L || C in the series arm
  kShuntResonator,  // L + C to ground
};

// Where a part's value comes from: the inductance or the capacitance of one
// prototype element.
struct PartOrigin {
  std::string label;
  PartType type;
  int element;          // index into the prototype's elements
  bool fromInductance;  // the prototype element's L (else its C)
};

struct LadderLayout {
  FilterType kind = FilterType::kLowPass;
  int order = 0;
  std::vector<LowPassElement> elements;  // in signal order
  bool dual = false;                     // the main elements are series ones
  double sourceOhms = 0.0;
  double loadOhms = 0.0;
  // Each part's value, in henries or farads.
  std::function<double(const PartOrigin&)> valueOf;
  // LPF and HPF: what the trap (or resonator) of prototype element
  // `element`, numbered `number`, is tuned to, in Hz.
  std::function<double(int element, int number)> trapHertz;
  // BPF and BRF: the centre, in Hz, which every pair is tuned to.
  double centreHertz = 0.0;
};

LadderCircuit layOutLadder(const LadderLayout& layout);

// The prototype elements of the sheets' drawing of an order: orders 4 and 6
// lead in with a series L1; 2, 3 or 4 shunt capacitors stand at the
// junctions (n >= 7: four, n >= 5: three, else two) with a trap between
// each two. As on the sheets, only "n is 4 or 6", n >= 5 and n >= 7 decide:
// an order of 3 or less (other than 4) is drawn as 3, one of 8 or more as 7.
std::vector<LowPassElement> sheetElements(int order);

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_LADDER_LAYOUT_H_
