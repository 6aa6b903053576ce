// The coupled-resonator forms of a band-pass filter as a design holds them:
// which form (top-C or mesh), how each end is matched to its termination,
// which part of the ladder plays which role, and what the making of the
// design found (design/making/coupled_resonators.h makes it): the
// inductance and why, the narrow-band couplings and external Q, the
// uncorrected form's figures beside the corrected ones, and the capacitors
// too small to build.
//
// The forms' roles are here, below every layer that reads them: the
// request names the form, the alignment that tunes a built filter
// (design/parts/resonator_alignment.h) finds each resonator's parts by
// them, and the writers describe the ends by them.
#ifndef FILTERCALC_DESIGN_VALUES_COUPLED_FORM_H_
#define FILTERCALC_DESIGN_VALUES_COUPLED_FORM_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "circuit/band_check.h"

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

// A coupled form's figures against the entered requirement: the largest
// loss up to both entered pass edges, the smallest from both entered stop
// edges on, and the loss at each entered edge in the order of the axis.
struct CoupledFormFigures {
  BandExtreme pass{};
  BandExtreme stop{};
  std::array<double, 4> edgeLossDb{};  // bottom -L, cutout -U, cutout +U, bottom +L
  bool meets = false;
};

// A capacitor under the smallest practical value, and the inductance at
// which the corrected design lifts it to that value (none in the form's
// range does: nullopt).
struct SmallCapacitorFinding {
  std::string label;
  double farads = 0.0;
  std::optional<double> liftingHenries;
};

// How a coupled design was made.
// The prototype's values as the narrow-band formulas take them, and the
// couplings and external Q of a fractional bandwidth
// (design/making/narrow_band_design.h).
struct NarrowBandCoupling {
  std::vector<double> g;     // g1 ... gn
  double gLoad = 1.0;        // g(n+1)
  double fractionalBandwidth = 0.0;  // w = W / f0
  std::vector<double> k;     // k12 ... k(n-1)n
  double inputQ = 0.0;       // Q_A
  double outputQ = 0.0;      // Q_B
};

struct CoupledOrigin {
  CoupledStructure structure;  // its topology and end matchings among them
  double inductanceHenries = 0.0;
  bool inductanceGiven = false;           // --inductance
  std::string inductanceReason;           // why this inductance, one clause
  double lowestInductanceHenries = 0.0;   // the range the end couplings reach,
  double highestInductanceHenries = 0.0;  // both bounds excluded
  // The narrow-band design: the prototype's g1 ... gn and g(n+1), the
  // fractional bandwidth w = W / f0, the coupling coefficients k12 ... and
  // the external Q of each end.
  NarrowBandCoupling coupling;
  std::vector<double> narrowBandValues;  // one per part: the uncorrected values
  CoupledFormFigures narrowBand;         // of the uncorrected values
  CoupledFormFigures corrected;          // of the design's values
  int correctionSteps = 0;
  bool continued = false;  // the correction reached by continuation from a narrower band
  double smallestPracticalFarads = 0.0;
  std::vector<SmallCapacitorFinding> smallCapacitors;
  // The order beside the ladder's: the band-pass ladder's order for the same
  // request (nullopt: there is none), and where the form needs more, the
  // smallest stop-band loss of the form one order lower (its frequency says
  // which side misses).
  std::optional<int> ladderOrder;
  std::optional<BandExtreme> orderBelowStop;
  // With --order: the lowest order that meets the requirement in this form
  // (nullopt: none up to the highest).
  std::optional<int> lowestMeetingOrder;
};

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_COUPLED_FORM_H_
