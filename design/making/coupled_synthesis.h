// --synthesise --topology top-c|mesh: a band-pass filter of coupled
// resonators, every inductor of one value, made by the coupled-resonator
// design (coupled_resonators.h) for the entered edges, and verified by the
// one check of the requirement before it is shown.
//
// The band. As for the ladder (synthesised_design.h): k and the bandwidth
// from the band-pass transformation of all four entered edges about the
// centre of the pass edges, f0 = √(cutout -U · cutout +U), W = pass width /
// √k (meet_edges.h).
//
// The order. The lowest that meets the entered requirement in this form
// (designLowestCoupledOrder), or --order. It may differ from the ladder's
// for the same request, which is made too and named beside it: one more
// where the form's slower side (above the centre in top-C, below it in
// mesh) misses at the ladder's order, the form of that order then made to
// say by how much; one fewer for a Chebyshev whose even order a ladder
// between these terminations cannot take and the form's ends can. With
// --order, the lowest that meets in the form is named too.
//
// The terminations. The prototype is designed between equal terminations
// (an even Chebyshev between its own ratio) and each end's coupling
// transforms its own termination, so the filter matches both losslessly:
// the flat loss of the requirement is 0 whatever --load is, and the ripple
// and the attenuation are judged as between equal terminations.
//
// The verification. The design's circuit goes through the one check
// (design/values/requirement_check.h): it must meet the entered requirement,
// or with --order the ripple up to the pass edges (the stop band then says
// honestly what the order reaches); a design made with margins for a yield
// must hold its own design ripple up to its own pass edges. A design that
// fails is an error, never output.
//
// The prototypes come from one source, prototypeSourceOf(request): the
// engine's plain approximation. A predistorted design (--predistort,
// predistorted_design.h) makes its own prototypes, order by order, and
// realises each through coupledFormOf, with the shape and the parts' Q
// that the form is corrected to.
#ifndef FILTERCALC_DESIGN_MAKING_COUPLED_SYNTHESIS_H_
#define FILTERCALC_DESIGN_MAKING_COUPLED_SYNTHESIS_H_

#include <optional>

#include "design/making/coupled_resonators.h"
#include "design/making/made_design.h"
#include "design/making/synthesised_design.h"
#include "design/values/design_request.h"

namespace filtercalc {

// The prototypes the coupled form of this request realises.
PrototypeSource prototypeSourceOf(const DesignRequest& request);

// The coupled form of this request for one prototype, unchecked: the hook
// of --predistort (predistorted_design.h), which brings a predistorted
// prototype and, in `dissipated`, the approximation's shape with the
// parts' Q that the form is corrected to (coupled_correction.h, stage 3;
// the form's figures are then those of its parts with their Q); without
// it, the plain form of that prototype. The circuit is the lossless one's
// (no quality set); `error` the one line where there is none.
struct CoupledFormOfPrototype {
  std::optional<LadderCircuit> circuit;
  std::optional<CoupledOrigin> origin;
  double flatLossDb = 0.0;  // stage 3's flat loss over the shape
  std::string error;
};
CoupledFormOfPrototype coupledFormOf(const DesignRequest& request, const PrototypeDesign& prototype,
                                     const std::optional<DissipatedShape>& dissipated);

// The coupled design of a request with --topology top-c or mesh (its edges
// already judged by synthesiseDesign, which hands it here), or with margins
// the design of that order, ripple and k: status 1 when there is none.
MadeDesign synthesiseCoupled(const DesignRequest& request,
                             const std::optional<DesignMargins>& margins = std::nullopt);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_COUPLED_SYNTHESIS_H_
