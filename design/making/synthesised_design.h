// --synthesise: a design computed by the engine instead of taken from the
// table, for any ripple, attenuation and impedance and any order the engine
// makes, laid out in the sheets' pattern, and verified by simulation
// before it is shown.
//
// k and the bandwidth come from all the entered edges with no tolerance, as
// --meet-edges takes them, and the prototype is scaled and laid out in the
// sheets' pattern as prototype_scaling.h says. The order is --order, or the
// lowest that reaches the attenuation at those edges whose ladder has every
// part positive.
//
// A band-pass filter of coupled resonators (--topology top-c or mesh) is
// made by coupled_synthesis.h instead, for the same edges.
//
// The verification simulates the ladder as built, with the one simulation
// of every figure: its loss must be the characteristic function's at a
// spread of frequencies over both bands, and its extremes over the design's
// own bands (the largest pass-band loss, the smallest stop-band loss) the
// function's, to kVerificationToleranceDb (relatively, for losses above
// 10 dB). A design that fails is an error, never output.
#ifndef FILTERCALC_DESIGN_MAKING_SYNTHESISED_DESIGN_H_
#define FILTERCALC_DESIGN_MAKING_SYNTHESISED_DESIGN_H_

#include <optional>
#include <string>

#include "design/making/made_design.h"
#include "design/values/design_request.h"
#include "design/values/filter_design.h"
#include "engine/prototype_design.h"

namespace filtercalc {

// What the synthesis accepts: what the engine designs.
inline constexpr double kLowestSynthesisRippleDb = kLowestPrototypeRippleDb;
inline constexpr double kHighestSynthesisRippleDb = kHighestPrototypeRippleDb;
inline constexpr double kHighestSynthesisAttenuationDb = 200.0;
inline constexpr int kLowestSynthesisOrder = kLowestPrototypeOrder;
inline constexpr int kHighestSynthesisOrder = kHighestPrototypeOrder;
inline constexpr double kLowestLoadRatio = kLowestPrototypeLoadOhms;
inline constexpr double kHighestLoadRatio = kHighestPrototypeLoadOhms;

inline constexpr double kVerificationToleranceDb = 1e-6;

// A design made with margins, for a yield (--yield): its own order, ripple
// and k, k at least what the entered edges demand. The centre and the
// bandwidth stay those of the entered edges, so that the design's pass
// edges lie outside the entered ones and its stop edges inside them, each
// by the factor √(k_d / k) in the prototype's variable.
struct DesignMargins {
  int order;
  double rippleDb;
  double k;
};

// The message, naming --stop or --pass, for edges that no design can meet:
// out of the kind's order, or leaving no transition band.
std::optional<std::string> refusedEdges(const EnteredRequirement& entered);

// The design of the request, or with margins the design of the same
// requirement with those margins: status 2 for edges that are refused, 1
// when there is no design.
MadeDesign synthesiseDesign(const DesignRequest& request,
                            const std::optional<DesignMargins>& margins = std::nullopt);

// The load the prototype ends in, over its 1 ohm source: --load over
// --impedance (1 without it), inverted where the built ladder is the
// prototype's dual (--dual, or the sheets' HPF pattern, but not both),
// whose impedances are the prototype's admittances.
double prototypeLoadOf(const DesignRequest& request);

// The k the entered edges demand; NaN for edges no design can meet.
double enteredK(const EnteredRequirement& entered);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_SYNTHESISED_DESIGN_H_
