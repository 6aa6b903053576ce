// The design of a normalised low-pass prototype of any approximation
// (approximation.h) and any order 2 to 25: the one entry to the engine for
// every design, the table's included.
//
//   characteristic function of the approximation (in double)
//     -> spectral factorisation (spectral_factorisation.h, extended)
//     -> ladder extraction (ladder_extraction.h, extended), the values
//        rounded to double; for functions with traps the depth-first search
//        of the trap sequences (at most kTrapSearchSections trap removals),
//        the preferred one (trap_order.h) first, until every element is
//        positive
//     -> a PrototypeDesign, or a DesignError saying why there is none.
//
// Odd orders are C1 ... Cn (shunt C first and last), with a trap in each
// series arm where the function has transmission zeros (elliptic, inverse
// Chebyshev) and a series inductor in the others; even orders L1 C1 ...
// C(n-1). The even elliptic and inverse Chebyshev functions are their
// modified forms, with a double transmission zero at infinity and zero loss
// at DC (elliptic_function.h, chebyshev_function.h). The source is 1 ohm,
// the pass edge at sqrt(k), the stop edge at 1/sqrt(k) rad/s.
//
// The load. Between a 1 ohm source and a load of r ohm the transducer loss
// is the approximation's loss plus the flat mismatch loss
// 10 log10((1 + r)^2 / (4 r)) (terminations.h); the ripple and the
// attenuation are the approximation's own, on top of it. The ladder ends in
// r (PrototypeLadder::loadOhms); an even-order ladder into r < 1 is the
// ladder of 1/r turned round: C ... L (ladder_extraction.h). The even
// Chebyshev function has its ripple at DC, which only its own load ratio
// (sqrt(1 + eps^2) + eps)^2 or its inverse realises, and adds no flat loss
// there: other loads are refused, naming those ratios; a load within 1e-6
// (relatively) of one of them is taken as its own, the ripple then the
// mismatch loss of that load exactly (which differs from the one asked by
// about as little). Every other approximation and order takes any load of
// 0.001 to 1000 ohm.
//
// The theoretical response of a design is its characteristic function's,
// the flat loss included: lossDb(design.function, omega) at any omega, and
// the extremes largestPassBandLossDb(design.function) (the largest loss up
// to sqrt(k)) and smallestStopBandLossDb(design.function) (the least loss
// from 1/sqrt(k) on); characteristic_function.h.
//
// Where there is no design. The all-pole ladders always have every element
// positive (Cauer's continued fraction of an LC function), into any load.
// The ladders with traps do not, close to k = 1, whatever the trap
// sequence. For elliptic designs the lowest k without a realisation, on a
// grid of k
// in steps of 0.01 from 0.3, 0.002 from 0.9 and 0.0002 from 0.99 up to
// 0.9999, above which every k fails too (`filtercalc_engine_bench
// --realisable`; "-": none fails):
//
//     ripple (dB)  0.001   0.01    0.05    0.1     0.5     1      3
//     order 2, 3     -       -       -       -       -       -      -
//     order 4      0.66    0.82    0.92    0.954   0.9978    -      -
//     order 5      0.72    0.85    0.932   0.96    0.995   0.9994   -
//     order 6      0.89    0.964   0.9912  0.9968    -       -      -
//     order 7      0.85    0.942   0.982   0.9914  0.9998    -      -
//     order 8      0.97    0.994   0.9994  0.9999    -       -      -
//     order 9      0.934   0.982   0.9962  0.9988    -       -      -
//     order 10     0.9924  0.9992    -       -       -       -      -
//     order 11     0.974   0.9948  0.9994  0.9998    -       -      -
//     order 12     0.9982  0.9999    -       -       -       -      -
//     order 13     0.990   0.9986  0.9999    -       -       -      -
//     order 14     0.9996    -       -       -       -       -      -
//     order 15     0.9962  0.9998    -       -       -       -      -
//     order 16     0.9999    -       -       -       -       -      -
//     order 17     0.9986  0.9999    -       -       -       -      -
//     order 19     0.9996    -       -       -       -       -      -
//     order 21     0.9999    -       -       -       -       -      -
//     orders 18, 20, 22 to 25: none.
//
// On that grid the fallback search saved no design the preferred trap
// sequence failed (trap_order.h).
//
// The inverse Chebyshev ladders have every element positive only when
// their stop band is deep enough for their order, whatever the ripple and
// k: on the same grid, its stop band as deep as the ripple allows, the
// least attenuation with a realisation is about
//
//     order        2, 3  5   7   9  11  13  15  17  19  21  23  25
//     attenuation   0   24  42  58  74  90 106 121 136 152 167 184 dB
//     order        4   6   8  10  12  14  16  18  20  22  24
//     attenuation  7  16  25  34  42  51  59  66  75  84  92 dB
//
// (a stop band shallower than the order could reach is no better: order 9
// at 30 dB has no realisation, at 70 dB it has). Loads other than 1 ohm
// give many of the designs with traps near those edges a realisation and
// take it from almost none: on the grids above, into 0.1, 0.5, 2 and
// 10 ohm, an elliptic design of order 24 (into 0.5 and 2 ohm) and five
// inverse Chebyshev ones of orders 21 to 25 (into 10 ohm) lost theirs,
// against 3739 and 5119 that won one, most at orders 4 to 11
// (`filtercalc_engine_bench --realisable`).
#ifndef FILTERCALC_ENGINE_PROTOTYPE_DESIGN_H_
#define FILTERCALC_ENGINE_PROTOTYPE_DESIGN_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/approximation.h"
#include "engine/characteristic_function.h"
#include "engine/prototype_ladder.h"

namespace filtercalc {

inline constexpr int kLowestPrototypeOrder = 2;
inline constexpr int kHighestPrototypeOrder = 25;
// The ripples the precision of the extraction was measured for.
inline constexpr double kLowestPrototypeRippleDb = 0.001;
inline constexpr double kHighestPrototypeRippleDb = 3.0;
// The loads (over the 1 ohm source) it was measured for.
inline constexpr double kLowestPrototypeLoadOhms = 0.001;
inline constexpr double kHighestPrototypeLoadOhms = 1000.0;
// How close a load must be to the even Chebyshev's own ratio (relatively).
inline constexpr double kOwnLoadRatioTolerance = 1e-6;
// The bound of the fallback search: it stops after this many trap removals.
inline constexpr int kTrapSearchSections = 2000;

class DesignError : public std::runtime_error {
 public:
  enum class Reason {
    kOutOfRange,    // an argument outside the engine's domain
    kUnrealisable,  // no ladder with every element positive, or none between these terminations
    kNumerical,     // an iteration failed or the precision ran out
  };
  DesignError(Reason reason, const std::string& what) : std::runtime_error(what), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

struct PrototypeSpec {
  Approximation approximation = Approximation::kElliptic;
  int order = 0;
  double rippleDb = 0.0;
  double k = 0.0;
  // Inverse Chebyshev only: the equiripple level of the stop band (> 0);
  // the order's most within the ripple when it asks for more.
  double attenuationDb = 0.0;
  double loadOhms = 1.0;  // r, over the 1 ohm source
};

struct PrototypeDesign {
  Approximation approximation = Approximation::kElliptic;
  int order = 0;
  double rippleDb = 0.0;  // the function's: the one asked for (even Chebyshev: its load's)
  double k = 0.0;
  // The approximation's least loss from the stop edge on, without the flat
  // loss: designAttenuationDb, for inverse Chebyshev the level of its stop
  // band.
  double attenuationDb = 0.0;
  double loadOhms = 1.0;
  double mismatchDb = 0.0;           // the flat loss, function.flatLossDb
  CharacteristicFunction function;   // the theoretical response, the flat loss included
  PrototypeLadder ladder;            // its realisation, ending in loadOhms
  std::vector<double> trapSequence;  // the loss pole of each trap, from the input
};

// The least loss from the stop edge on of the approximation of this order,
// ripple and k, without the flat loss: the degree equation's (elliptic),
// the loss at the stop edge (the monotonic ones), and for inverse Chebyshev
// the most its stop band reaches with the pass-edge loss within the ripple.
// Throws DesignError (kOutOfRange) for arguments outside the domain.
double designAttenuationDb(Approximation approximation, int order, double rippleDb, double k);

// The lowest order 2 to 25 whose design attenuation reaches attenuationDb
// (> 0) and that the terminations can take (not the even Chebyshev orders
// but at their own load); nullopt when none does (then
// designAttenuationDb at 25 says how near the best comes). The design of
// that order may still have no realisation (designPrototype says so).
std::optional<int> lowestOrderReaching(Approximation approximation, double rippleDb, double k,
                                       double attenuationDb, double loadOhms = 1.0);

// The design, its element values correct to double. Throws DesignError
// with a one-line reason when there is none.
PrototypeDesign designPrototype(const PrototypeSpec& spec);

// The characteristic function designPrototype realises, the flat loss
// included; the same errors for the domain and the terminations.
CharacteristicFunction prototypeFunction(const PrototypeSpec& spec);

// The elliptic design between equal terminations, as the table makes it.
double designAttenuationDb(int order, double rippleDb, double k);
std::optional<int> lowestOrderReaching(double rippleDb, double k, double attenuationDb);
PrototypeDesign designPrototype(int order, double rippleDb, double k);

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_PROTOTYPE_DESIGN_H_
