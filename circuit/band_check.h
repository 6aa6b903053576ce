// The one search of a ladder's extremes over its bands: the largest loss in
// the pass band (and, for parts with a finite Q, the smallest) and the
// smallest loss in the stop band, for any values of its parts.
//
// Each band is sampled on a grid that is uniform in the low-pass prototype's
// own variable (so every ripple and every loss pole of the design gets its
// share of points, however narrow the band), more densely where the parts'
// resonances gather and between the ladder's loss poles (where values off
// the design's put narrow spikes), and each local extreme is then refined
// by golden-section search between its neighbours, for as many steps as it
// takes to reach the bottom of a narrow spike. The infinite ends of a stop
// band are sampled out to a thousand times the edge's distance, beyond
// which a ladder's loss only rises. A pass band that has no natural end is
// given one, the same for every kind (kOpenPassBandEnd). A loss pole inside
// a pass band makes its largest loss infinite.
//
// What a real part could not show is not judged. A feature narrower than a
// millionth of its frequency comes from a natural mode whose own Q exceeds
// 10^6, which no inductor or capacitor has (resonators detuned by the
// rounding of floats or by standard values make such modes in a lossless
// circuit; a finite Q removes them). So an extreme that lies more than 1 dB
// beyond the loss a millionth of its frequency away on both sides is judged
// by the more extreme of those two losses instead, and is listed apart.
#ifndef FILTERCALC_CIRCUIT_BAND_CHECK_H_
#define FILTERCALC_CIRCUIT_BAND_CHECK_H_

#include <optional>
#include <span>
#include <vector>

#include "circuit/circuit_response.h"
#include "circuit/filter_type.h"
#include "circuit/ladder_circuit.h"

namespace filtercalc {

// Band edges in Hz, named as in the design record. LPF: the pass band is
// (0, cutout], the stop band [bottom, ∞). HPF: pass [cutout, ∞), stop
// (0, bottom]. BPF: pass [cutoutMinusU, cutoutPlusU], stop (0, bottomMinusL]
// and [bottomPlusL, ∞). BRF: pass (0, cutoutMinusU] and [cutoutPlusU, ∞),
// stop [bottomMinusL, bottomPlusL].
struct BandEdges {
  FilterType kind;
  double cutout, bottom;                                        // LPF, HPF
  double bottomMinusL, cutoutMinusU, cutoutPlusU, bottomPlusL;  // BPF, BRF
};

// The ends of the pass bands that have none. A pass band that runs up to
// infinity (an HPF's, a BRF's above its upper pass edge) is taken up to
// kOpenPassBandEnd times its edge, and one that runs down to DC (an LPF's,
// a BRF's below its lower pass edge) from its edge over kOpenPassBandEnd.
// Every figure of a pass band (its largest and, with a finite Q, smallest
// loss, its group delay and its return loss) is taken over these bands:
// beyond them the delay and the loss of lossy parts keep falling towards 0,
// and the figures would have no end either.
inline constexpr double kOpenPassBandEnd = 1000.0;

struct FrequencyBand {
  double fromHertz, toHertz;
};

// The pass bands as every figure of them takes them, in ascending order:
// an LPF's [cutout / 1000, cutout], an HPF's [cutout, 1000 cutout], a BPF's
// [cutoutMinusU, cutoutPlusU], a BRF's [cutoutMinusU / 1000, cutoutMinusU]
// and [cutoutPlusU, 1000 cutoutPlusU].
std::vector<FrequencyBand> checkedPassBands(const BandEdges& edges);

struct BandExtreme {
  double hertz;
  double lossDb;
};

// A feature too narrow for real parts: where it lies, the loss it reaches,
// and the loss it is judged by.
struct NarrowFeature {
  bool passBand;
  double hertz;
  double lossDb;
  double judgedDb;
};

struct BandCheck {
  BandExtreme pass;                        // the largest loss in the pass band
  std::optional<BandExtreme> passMinimum;  // the smallest, when asked for
  BandExtreme stop;                        // the smallest loss in the stop band
  std::vector<NarrowFeature> narrow;       // outside the check, in frequency order
};

// A feature is too narrow for real parts when the loss this fraction of its
// frequency away, on both sides, lies more than kNarrowFeatureStepDb short
// of its extreme.
inline constexpr double kNarrowFeatureWidth = 1e-6;
inline constexpr double kNarrowFeatureStepDb = 1.0;

BandCheck checkBands(const LadderCircuit& circuit, std::span<const double> values,
                     const BandEdges& edges, bool passMinimum = false);

// The group delay over the pass band: its smallest and largest value and
// where they lie, from the same grid, each refined by golden-section search.
// (An open pass band, above an HPF's edge or a BRF's upper edge, ends at
// kOpenPassBandEnd times its edge, where the delay has all but vanished:
// the smallest delay lies there.)
struct GroupDelaySpread {
  double minSeconds, minHertz;
  double maxSeconds, maxHertz;
};
GroupDelaySpread groupDelayOverPassBand(const LadderCircuit& circuit,
                                        std::span<const double> values, const BandEdges& edges);

// The worst match over the pass bands: the smallest return loss
// -20 log10 |S11| (S11 referred to the source's resistance, the ladder
// ended in its load), in dB, and where it lies. The same grid and
// refinement as the loss, and a feature too narrow for real parts judged
// by its shoulders as the loss's is; a loss pole inside a pass band
// reflects everything, 0 dB. For lossless parts |S11|^2 = 1 - |S21|^2, so
// the worst match lies where the largest loss does.
BandExtreme worstReturnLoss(const LadderCircuit& circuit, std::span<const double> values,
                            const BandEdges& edges);

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_BAND_CHECK_H_
