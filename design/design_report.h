// Everything the output formats show, computed once from the synthesised
// design: the circuit as the sheet draws it, its part values at full
// precision and as printed, the check of both against the entered bands,
// the loss at every entered edge, and the findings that explain a miss.
#ifndef FILTERCALC_DESIGN_DESIGN_REPORT_H_
#define FILTERCALC_DESIGN_DESIGN_REPORT_H_

#include <string>
#include <vector>

#include "design/design_computation.h"
#include "design/design_request.h"
#include "synthesis/circuit_response.h"
#include "synthesis/ladder_circuit.h"

namespace filtercalc {

// A loss within this much of the ripple, or of the guarantee, counts as
// meeting it: the table's designs are verified to 1e-4 dB on their
// normalised floats, and the float component values move the response by
// less than the rest.
inline constexpr double kCheckMarginDb = 1e-3;

struct LossCheck {
  BandCheck bands;
  bool passMet;  // the largest pass-band loss within the ripple
  bool stopMet;  // the smallest stop-band loss at least the guarantee
  bool met() const { return passMet && stopMet; }
};

// One entered edge and the loss there.
struct EdgeLoss {
  const char* name;  // the design record's name: "cutoutMinusU", ...
  bool pass;         // a pass-band edge (else a stop-band edge)
  double hertz;
  double exactDb;
  double printedDb;
};

// The span of the netlist's .ac sweep and of the Touchstone file.
struct Sweep {
  double fromHertz, toHertz;
  int points;
};

struct DesignReport {
  std::string tablePath;
  bool meetEdges;
  double kTolerance;
  LadderCircuit circuit;
  std::vector<double> exactValues;
  std::vector<double> printedValues;
  bool reachesRequiredK;  // tableK >= kRequired: no tolerance was needed
  bool symmetricEdges;    // band kinds: bottom -L·bottom +L = cutout -U·cutout +U
  LossCheck exact;
  LossCheck printed;
  std::vector<EdgeLoss> edges;        // in frequency order
  std::vector<std::string> findings;  // why a check misses, one sentence each
  bool suggestMeetEdges;
  Sweep sweep;
};

// The sweep asked for, or the default span: both bands and some way beyond.
// Reads the entered edges of `design`.
Sweep sweepOf(const DesignRequest& request);

// Once searchAndSynthesise has found a design.
DesignReport makeReport(const DesignRequest& request, const TableSearch& search);

// ---------------------------------------------------------------------------
// Texts that several formats share.

const char* kindName(FilterKind kind);  // "LPF", ...

// "%.9g": enough digits to read back the same float.
std::string fullPrecision(double value);

// Six significant digits, an SI prefix as the sheet chooses it, and the
// unit: "1.23457 uH", "10.0000 MHz".
std::string siQuantity(double value, const char* unit);

// The part's field as the sheet prints it, without its padding: "12.3n".
std::string printedText(const LabelledPart& part);

// "series 1-2" or "shunt 2-0".
std::string placementText(const LadderCircuit& circuit, const Branch& branch);

// The branch's parts: "Ls1 + Cs1", "(Ls2 + Cs2) || Cp2 || Lp2".
std::string branchFormula(const LadderCircuit& circuit, const Branch& branch);

// "Ls1-Cs1" for a series pair, "Lp2||Cp2" for a parallel one.
std::string pairName(const LadderCircuit& circuit, const ResonantPair& pair);

// The sentence of --meet-edges: how this design differs from the sheet's.
std::string meetEdgesNotice(FilterKind kind);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_DESIGN_REPORT_H_
