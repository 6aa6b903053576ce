// The two coupled-resonator forms of a band-pass filter as ladders
// (circuit/ladder_circuit.h): n resonators, every inductor of the same value,
// coupled to each other and to the terminations by capacitors only.
//
//   top-C   parallel resonators Li || Ci to ground, joined by series
//           capacitors C12, C23, ...; the ends coupled to the terminations
//           either by a series capacitor C01 (C(n)(n+1) at the load) into
//           the end resonator, or by a capacitive divider that is the end
//           resonator's capacitor split in two: C1a from the resonator to
//           the tap, C1b from the tap to ground, the termination at the tap.
//   mesh    series resonators Li + Ci in the signal path, joined by shunt
//           capacitors C12, C23, ... to ground; the ends coupled by a shunt
//           capacitor C01 (C(n)(n+1)) across the termination.
//
// Labels: Li and Ci are resonator i's inductor and its own capacitor, Cij
// the capacitor that couples i to j (0 the source, n+1 the load); the two
// numbers are joined by an underscore when either has two digits
// (C9_10), so that every label reads one way. Nodes run from 1 (the source's
// terminal) to nodeCount (the load's); in top-C each termination has a node
// of its own beside the end resonator's, in mesh the terminations' nodes
// carry the end capacitors and the couplings stand at the nodes between the
// resonators. Parts are listed in signal order.
//
// The resonant pairs are each resonator's inductor and its own capacitor
// (C1a in a divider), with the frequency the alignment tunes it to
// (resonator_alignment.h): not the pair's own 1/(2π √(L C)), which the
// couplings pull away from it.
#ifndef FILTERCALC_DESIGN_MAKING_COUPLED_LAYOUT_H_
#define FILTERCALC_DESIGN_MAKING_COUPLED_LAYOUT_H_

#include <string>
#include <vector>

#include "circuit/ladder_circuit.h"

namespace filtercalc {

enum class CoupledTopology { kTopC, kMesh };

// "top-C" or "mesh", as text names them; "top-c" or "mesh" on a command line.
const char* topologyName(CoupledTopology topology);
const char* topologyKeyword(CoupledTopology topology);

// How an end is coupled to its termination.
enum class EndMatching {
  kSeriesCapacitor,  // top-C: C01 from the termination into the end resonator
  kTappedCapacitor,  // top-C: the end resonator's capacitor a divider C1a, C1b
  kShuntCapacitor,   // mesh: C01 across the termination
};

const char* matchingName(EndMatching matching);  // "series capacitor", ...
// Why an end is matched so, one clause for a sentence.
const char* matchingReason(EndMatching matching);

// The values of a coupled form, in henries and farads.
struct CoupledValues {
  double inductance = 0.0;          // every resonator's
  std::vector<double> resonators;   // Ci, i = 1..n (a divider's end: its C1a)
  std::vector<double> couplings;    // C12 ... C(n-1)n
  double inputCoupling = 0.0;       // C01: series or shunt; a divider's C1b
  double outputCoupling = 0.0;      // C(n)(n+1); a divider's Cnb
};

// Where each role's part stands in the circuit's parts.
struct CoupledStructure {
  CoupledTopology topology = CoupledTopology::kTopC;
  EndMatching input = EndMatching::kSeriesCapacitor;
  EndMatching output = EndMatching::kSeriesCapacitor;
  std::vector<int> inductors;   // Li
  std::vector<int> resonators;  // Ci (C1a, Cna in a divider)
  std::vector<int> couplings;   // C12 ...
  int inputCoupling = -1;       // C01 (C1b)
  int outputCoupling = -1;      // C(n)(n+1) (Cnb)
  int order() const { return static_cast<int>(inductors.size()); }
};

struct CoupledLayout {
  CoupledStructure structure;  // the indices are filled in by layOutCoupled
  CoupledValues values;
  double sourceOhms = 0.0;
  double loadOhms = 0.0;
  std::vector<double> alignmentHertz;  // each resonator's, the pairs' targets
};

struct CoupledCircuit {
  LadderCircuit circuit;
  CoupledStructure structure;
};

// The ladder of the layout: a BPF of order n (its resonators), its parts
// in signal order.
CoupledCircuit layOutCoupled(const CoupledLayout& layout);

// The values of the parts (in the order of the circuit's parts) as roles.
CoupledValues valuesOf(const CoupledStructure& structure, const std::vector<double>& values);

// The label of the capacitor coupling i to j: "C12", "C9_10".
std::string couplingLabel(int i, int j);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_COUPLED_LAYOUT_H_
