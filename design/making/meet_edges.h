// The design that meets every entered edge (--meet-edges), where the sheet's
// rules may not.
//
// The sheet's search has two slacks. It accepts a record up to 0.025 less
// steep than demanded (the caller searches with no tolerance instead). And
// for the band kinds it takes k and the bandwidth from the ratio of the two
// widths, which is exact only for geometrically symmetric edges
// (bottomMinusL·bottomPlusL = cutoutMinusU·cutoutPlusU). Here both come from
// the band transformation of the four entered edges, the centre staying the
// sheet's.
//
// A normalised design of steepness k has its pass edge at √k and its stop
// edge at 1/√k. The band-pass transformation maps f to the low-pass
// frequency |f² - f0²| / (f·W) for a bandwidth W, and the band-reject
// transformation to f·W / |f0² - f²|. So:
//
//   BPF, f0² = cutoutMinusU·cutoutPlusU, pass width P:
//       W = P / √k puts both pass edges at √k, and the stop edges s lie at or
//       beyond 1/√k when k >= 1 / min over s of |s² - f0²| / (s·P).
//   BRF, f0² = bottomMinusL·bottomPlusL, stop width S:
//       W = S / √k puts both stop edges at 1/√k, and the pass edges c lie at
//       or within √k when k >= max over c of c·S / |f0² - c²|.
//
// For geometrically symmetric edges both give the sheet's kRequired and
// omegaBand. LPF and HPF keep the ratio of their two edges.
#ifndef FILTERCALC_DESIGN_MAKING_MEET_EDGES_H_
#define FILTERCALC_DESIGN_MAKING_MEET_EDGES_H_

#include "circuit/band_check.h"
#include "circuit/circuit_response.h"

namespace filtercalc {

// The steepness k and the width (P for a BPF, S for a BRF, in Hz) whose
// band transformation meets all four edges; the bandwidth is width / √k.
struct EdgeMeetingBand {
  double k;
  double widthHertz;
};

// BPF and BRF only; computed in double.
EdgeMeetingBand edgeMeetingBand(const BandEdges& edges);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_MEET_EDGES_H_
