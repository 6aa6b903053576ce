// --predistort: a synthesised ladder whose response, built from parts of
// the entered Q, has the approximation's shape (engine/predistortion.h),
// at the cost of a flat loss; verified by the one simulation with the
// parts' losses before it is shown.
//
// The dissipation. A part's Q at f_q (--q-at, part_losses.h) is the shift
// delta = 2 pi f_q / Q in the filter's own variable, the inductors' and
// the capacitors' apart (a part without a Q: 0). Each kind maps it onto
// the prototype (predistortion.h, "The filter kinds"):
//   LPF  the shift, d = delta / w0 for each element of the part it becomes
//        (an inductor's for the prototype's L, a capacitor's for its C;
//        the other way round in the dual ladder);
//   HPF  the inverse shift, with the same d;
//   BPF  the shift, d = (delta_L + delta_C) / wb for every element;
//   BRF  the inverse shift, with that d.
// The prototype is predistorted for the mean of its elements' d (one d for
// the band kinds). Where that leaves the shape off, the values are
// corrected (dissipation_correction.h):
//   LPF  with unequal Q, the prototype's values for its elements' own d,
//        by continuation from the mean (correctedForDissipation);
//   HPF  always: the inverse shift moves the HPF's zeros off DC;
//   BPF, BRF  always: the dissipation varies across the band as (w0/w)^2
//        and tilts it.
// The last three correct the circuit itself (correctedValues, the parts
// with their own Q): its values and its load, until its loss is the
// approximation's plus a flat loss at the frequencies of the prototype's
// nodes, passEdge cos(j pi / (2 n)), j = 0 ... n - 1, on both sides of
// the centre for the band kinds, and DC (the HPF's top of the band, the
// BPF's centre, the BRF's low side). The correction starts from the
// prototype predistorted into a load a tenth farther from 1 ohm than its
// own (or into the entered load where that lies farther still), inside
// the family of exact ladders, whose edge is the own load
// (dissipation_correction.h), and from farther out (1.5, 2 and 3 times)
// where it does not converge. Once it has, the load is moved back towards
// the own load, the load held and the values corrected from the last, in
// steps that halve where the correction does not converge: the nearer the
// own load, the smaller the flat loss.
//
// The terminations (predistortion.h). A predistorted ladder between equal
// terminations passes less than all the power at its peak and must end in
// a load of its own. The ladder is designed into the entered load where
// that lies farther from the source's resistance than its own load (a
// smaller scale, no resistor); else it ends in its own load and one
// resistor brings that to the entered load, in series with it (own load
// above it) or across it (below), the least loss of any resistive network
// there. The corrected ladders end where the correction leaves their load,
// and the resistor matches that. The design states which.
//
// The verification. The built ladder, its parts with their Q and its
// resistor, by the one check (requirement_check.h): the flatness (largest
// less smallest pass-band loss) up to the entered pass edges within the
// design's ripple, and, where the order's approximation reaches the
// attenuation, the least loss from the entered stop edges on at least the
// attenuation above the loss at the reference point (DC for an LPF and a
// BRF, the top of an HPF's pass band, a BPF's centre: part_losses.h), each
// to kCheckMarginDb. (A corrected circuit holds its pass band's nodes; its
// stop band may move from the approximation's by a few hundredths of a
// dB.) A design that fails is an error: where the flatness is missed
// (unequal Q beyond what the correction reaches), one line names the
// flatness it reaches. A forced order that cannot reach the attenuation is
// shown with its stop band as it is, as the synthesis shows it.
//
// The floor. d must stay below the least |Re p| of the approximation's
// poles (|Re 1/p| for the inverse shift); a d at or beyond it is refused,
// naming the Q at the floor for this order (each given Q scaled alike) and
// the lowest order that works with these parts, if any. Without --order
// the order is the lowest from the one that reaches the attenuation (at
// any load: a predistorted even Chebyshev order needs no load of its own)
// up to 25 whose predistorted design passes its verification.
//
// The price. The extra flat loss is the loss at the reference point less
// that of the plain design of the same order, ripple and k with the same
// parts (an even Chebyshev order into its own load ratio, the only ladder
// it has), both by the one simulation.
//
// The coupled forms. A coupled-resonator BPF (--topology top-c or mesh,
// coupled_resonators.h) is predistorted the classical way (S. Dishal,
// Design of dissipative band-pass filters producing desired exact
// amplitude-frequency characteristics, Proc. IRE 37, 1949; A. I. Zverev,
// Handbook of Filter Synthesis, Wiley 1967, the predistorted tables): the
// narrow-band design of the prototype predistorted for the band's d into
// its own load (predistortedPrototypeOf with no margin: Zverev's q and k),
// the resonators' own Q supplying the dissipation; then the form's
// correction (coupled_correction.h) first to that prototype's lossless
// response, then with the parts' Q in the loop to the approximation's shape
// plus a flat loss (stage 3), which also takes out the tilt that the
// dissipation's (f0/f)^2 variation and the form's skew put across the band.
// Where stage 3 does not converge, from the prototype into a load farther
// out (1.1, 1.5, 2 and 3 times its own), the form corrected to the lossless
// response alone goes to the verification, which names the flatness it
// reaches. The ends transform both terminations, the prototype's own load
// among them: no resistor. The plain design the price is judged against is
// the plain coupled form of the same order with the same parts; a forced
// order's stop band is shown as it is, as the plain form's is.
#ifndef FILTERCALC_DESIGN_MAKING_PREDISTORTED_DESIGN_H_
#define FILTERCALC_DESIGN_MAKING_PREDISTORTED_DESIGN_H_

#include <optional>
#include <string>

#include "design/making/lossy_prototype.h"
#include "design/making/made_design.h"
#include "design/making/prototype_scaling.h"
#include "design/making/synthesised_design.h"
#include "design/values/design_request.h"
#include "engine/predistortion.h"

namespace filtercalc {

// The label of the matching resistor.
inline constexpr const char* kMatchingResistorLabel = "Rm";

// The prototype's dissipation for the parts' Q at qHertz (above), in the
// kind's form.
struct KindDissipation {
  DissipationForm form = DissipationForm::kShift;
  PrototypeDissipation elements;  // of the prototype's inductors and capacitors
  double mean = 0.0;              // what the prototype is predistorted for
};
KindDissipation kindDissipation(const PrototypeScaling& scaling, const BuildOptions& build,
                                double qHertz, bool dual);

// The predistorted prototype of an order for the kind: by the termination
// rule for an LPF, and for the kinds whose circuit is corrected into a
// load beyondOwnLoad times farther from 1 ohm than its own (or into the
// entered one where that lies farther). The hook of the coupled forms
// (above). Throws the engine's DesignError.
PredistortedDesign predistortedPrototypeOf(const PrototypeSpec& spec,
                                           const KindDissipation& dissipation, FilterType kind,
                                           double beyondOwnLoad = 1.1);

// Why --predistort is refused for the request (status 2): an approximation
// with transmission zeros, which a shift would move off the axis.
std::optional<std::string> refusedPredistortion(const DesignRequest& request);

// The design of the request (synthesiseDesign calls this for
// --predistort), or with margins the design of those margins (--yield):
// status 2 for a refused request, 1 when there is no design (the floor,
// the shape not met).
MadeDesign predistortedDesign(const DesignRequest& request,
                              const std::optional<DesignMargins>& margins);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_PREDISTORTED_DESIGN_H_
