// A band-pass filter of coupled resonators, every inductor of one value,
// from an all-pole prototype (Chebyshev, Butterworth, Bessel, Legendre):
// the buildable form of a narrow band, where the band-pass ladder's series
// and shunt inductors spread over decades.
//
//   prototype (engine) + the band (centre f0, bandwidth W of the band-pass
//   transformation of the entered edges) + the terminations + the form
//   (top-C or mesh, coupled_layout.h) + the inductance
//     -> the narrow-band design: coupling coefficients, external Q, the
//        capacitors, the ends matched (narrow_band_design.h)
//     -> the correction to the prototype's response as built
//        (coupled_correction.h), by continuation in the bandwidth where
//        Newton's method does not reach it from the narrow-band values
//     -> the check against the entered requirement with the one simulation
//        and its extreme search (circuit_response.h, band_check.h)
//     -> a CoupledDesign (the ladder, its roles, a report), or a
//        CoupledError saying why there is none.
//
// Unequal terminations. The prototype is designed between equal
// terminations (the even Chebyshev between its own ratio, which its ends
// take up like any other); each end's coupling transforms its own
// termination to what the end resonator must see, so the filter matches
// both losslessly: no flat mismatch loss, and the loss at every
// reflection zero is 0 dB. The ripple and the attenuation are judged as
// between equal terminations.
//
// The order. The forms are not symmetric about the centre (top-C falls
// faster below it, mesh above; coupled_correction.h), so the side that
// falls slower may need an order more than the band-pass ladder's;
// designLowestCoupledOrder searches for the lowest that meets the
// requirement.
//
// Buildable values. Every part is positive (the correction keeps them so);
// a capacitor smaller than the smallest practical one (1 pF by default) is
// a finding, with the inductance that lifts it to that value, where one in
// the form's range does. Where the form cannot be made at all, the error
// says why: an inductance outside the range the end couplings reach (the
// range named), or a bandwidth too wide for the approximation, the order
// and the form, naming the widest pass band that can be made at this
// centre (found by bisection of the bandwidth, the prototype kept).
#ifndef FILTERCALC_DESIGN_MAKING_COUPLED_RESONATORS_H_
#define FILTERCALC_DESIGN_MAKING_COUPLED_RESONATORS_H_

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/ladder_circuit.h"
#include "design/making/coupled_correction.h"
#include "design/making/coupled_layout.h"
#include "design/making/narrow_band_design.h"
#include "engine/prototype_design.h"

namespace filtercalc {

inline constexpr double kSmallestPracticalFarads = 1e-12;
// The check's margin: the correction puts the loss at the design's pass
// edges and ripple peaks to about 1e-11 dB of the ripple.
inline constexpr double kCoupledCheckMarginDb = 1e-6;

// What the filter must do: at most rippleDb of loss up to both pass edges,
// at least attenuationDb from both stop edges on (transducer loss between
// the two terminations).
struct CoupledRequirement {
  BandEdges edges{};  // a BPF's four edges, Hz
  double rippleDb = 0.0;
  double attenuationDb = 0.0;
};

struct CoupledSpec {
  CoupledTopology topology = CoupledTopology::kTopC;
  double centreHertz = 0.0;     // f0 of the band-pass transformation
  double bandwidthHertz = 0.0;  // W: the prototype's pass edge √k lies at x = ±√k
  CoupledRequirement requirement;
  double sourceOhms = 50.0;
  double loadOhms = 50.0;
  std::optional<double> inductanceHenries;  // every resonator's; the default without it
  double smallestCapacitorFarads = kSmallestPracticalFarads;
  // A predistorted prototype's form: corrected with the parts' losses to
  // the approximation's shape (coupled_correction.h, stage 3).
  std::optional<DissipatedShape> dissipated = std::nullopt;
};

// Why the inductance is what it is.
enum class InductanceChoice {
  kGiven,             // the caller's
  kMatchedReactance,  // ω0 L = √(Rs RL)
  kRangeMiddle,       // the geometric middle of the range (the above lies outside)
};

// One sentence: "given", "the resonators' reactance at the centre equal to
// the terminations' (50 ohm)", ...
std::string inductanceReason(InductanceChoice choice, double sourceOhms, double loadOhms);

// A form's figures against the requirement.
struct CoupledFigures {
  BandExtreme pass;   // the largest loss up to the entered pass edges
  BandExtreme stop;   // the smallest loss from the entered stop edges on
  std::array<double, 4> edgeLossDb{};  // at bottomMinusL, cutoutMinusU, cutoutPlusU, bottomPlusL
  bool meets = false;    // within kCoupledCheckMarginDb of both
};

// A capacitor under the smallest practical value, and the inductance that
// would lift it there (nullopt: none in the form's range does).
struct SmallCapacitor {
  std::string label;
  double farads;
  std::optional<double> liftingHenries;
};

struct CoupledReport {
  CoupledTopology topology = CoupledTopology::kTopC;
  int order = 0;
  double centreHertz = 0.0;     // f0
  double bandwidthHertz = 0.0;  // W
  double inductanceHenries = 0.0;
  InductanceChoice inductanceChoice = InductanceChoice::kGiven;
  InductanceRange inductanceRange{};
  NarrowBandCoupling coupling;  // g's, k's, external Q, w
  EndMatching inputMatching = EndMatching::kSeriesCapacitor;
  EndMatching outputMatching = EndMatching::kSeriesCapacitor;
  std::vector<double> narrowBandValues;  // one per part, the uncorrected design
  CoupledFigures narrowBand{};
  CoupledFigures corrected{};
  int correctionSteps = 0;
  bool continued = false;  // reached by continuation in the bandwidth
  double flatLossDb = 0.0;  // with spec.dissipated: stage 3's flat loss over the shape
  std::vector<SmallCapacitor> smallCapacitors;
};

struct CoupledDesign {
  LadderCircuit circuit;  // the corrected values; each pair's target its alignment
  CoupledStructure structure;
  CoupledReport report;
};

struct CoupledError {
  enum class Reason {
    kNotAllPole,            // a prototype with traps
    kInductanceOutOfRange,  // the end couplings cannot reach this inductance
    kTooWide,               // no form of this approximation, order and bandwidth
    kNoOrder,               // no order up to the engine's highest meets the requirement
    kPrototype,             // the engine has no prototype (DesignError)
  };
  Reason reason;
  std::string message;  // one line
  std::optional<InductanceRange> inductanceRange;  // kInductanceOutOfRange
  std::optional<double> widestPassWidthHertz;      // kTooWide
};

struct CoupledOutcome {
  std::optional<CoupledDesign> design;
  std::optional<CoupledError> error;
};

// The design of this prototype's order, checked against the requirement
// (report.corrected.meets; with spec.dissipated the figures are those of
// the parts with their Q, which the caller judges). The prototype's g-values come from its ladder,
// its function is the correction's target.
CoupledOutcome designCoupledOrder(const PrototypeDesign& prototype, const CoupledSpec& spec);

// The lowest order whose design attenuation (the prototype's at its stop
// edge, designAttenuationDb) reaches prototype.attenuationDb, of either
// parity: the ends take up an even Chebyshev's own load ratio, which a
// ladder between equal terminations cannot (kHighestPrototypeOrder where
// none does). Throws DesignError for arguments outside the engine's domain.
int lowestCoupledOrderReaching(const PrototypeSpec& prototype);

// The prototype the coupled form realises at an order: `prototype` with
// that order and the load 1 ohm, or an even Chebyshev's own ratio, which
// the ends take up.
PrototypeSpec coupledPrototypeSpec(PrototypeSpec prototype, int order);

// Where the prototypes of the order search come from: the engine's plain
// approximation (designPrototype), or another realisation of the same spec
// whose ladder and function the form is to realise (a prototype
// predistorted for the parts' dissipation, say). Throws DesignError where
// there is none.
using PrototypeSource = std::function<PrototypeDesign(const PrototypeSpec&)>;

// The engine's plain prototype of the spec: designPrototype.
PrototypeDesign plainPrototype(const PrototypeSpec& prototype);

// The lowest order from firstOrder (by default lowestCoupledOrderReaching)
// to kHighestPrototypeOrder whose design meets the requirement, the
// prototypes made by `source` (by default the engine) from
// coupledPrototypeSpec(prototype, order). Stops at the first order the form
// cannot realise, with that order's error; kNoOrder names the best
// stop-band loss reached.
CoupledOutcome designLowestCoupledOrder(const PrototypeSpec& prototype, const CoupledSpec& spec,
                                        std::optional<int> firstOrder = std::nullopt,
                                        const PrototypeSource& source = plainPrototype);

// The widest pass band (Hz, at spec's centre; the band scaled about it,
// the prototype kept) for which the form can be realised with the default
// inductance (spec's is ignored: the question is whether any inductance
// makes it); nullopt where not even a narrow one can.
std::optional<double> widestCoupledPassWidth(const PrototypeDesign& prototype,
                                             const CoupledSpec& spec);

// The loss at the centre with the parts' quality factors (the circuit's
// quality replaced; they hold at quality.atHertz), by the one simulation.
double centreLossDb(const CoupledDesign& design, const PartQuality& quality);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_COUPLED_RESONATORS_H_
