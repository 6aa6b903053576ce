// Ladder extraction: the element values of the ladder that realises a
// characteristic function between a 1 ohm source and a load r.
//
// With E(s) and F1(s) from the spectral factorisation (F1 = c F between
// equal terminations), the input impedance is Z = (E + sigma F1) /
// (E - sigma F1), sigma = +-1 choosing which end of the network is seen.
// Writing its numerator and denominator as even and odd parts m1 + n1,
// m2 + n2, the lossless two-port behind it has the open-circuit impedance
// z11 = m1 / n2 when P(s) is even, with m1 m2 - n1 n2 = E E(-s) -
// F1 F1(-s) = (1 - rho0^2) P^2 (S. Darlington, Synthesis of reactance
// 4-poles which produce prescribed insertion loss characteristics, J. Math.
// Phys. 18 (1939) 257-353). z11 is an LC function, s A(x)/B(x) with
// x = s^2, and the ladder comes out of it element by element by pole
// removal and zero shifting (E. A. Guillemin, Synthesis of Passive
// Networks, Wiley 1957, ch. 4 and 13):
//
//   - L1: full removal of the pole of z11 at infinity, L1 = lead(A)/lead(B);
//   - shunt C before a trap of frequency p: partial removal of the pole of
//     the admittance at infinity, C = A(-p^2)/B(-p^2), which leaves an
//     admittance with a zero at s = jp; the numerator is then divided by
//     (x + p^2) exactly;
//   - the trap: full removal of the impedance pole at s = jp, residue r of
//     B / (x Q) at x = -p^2, C = 1/r, L = r/p^2, the numerator again divided
//     by (x + p^2) exactly;
//   - after the traps, the transmission zeros left at infinity: shunt C and
//     series L by full removal of the poles at infinity in turn, Cauer's
//     continued fraction (W. Cauer, Die Verwirklichung von
//     Wechselstromwiderstaenden vorgeschriebener Frequenzabhaengigkeit,
//     Arch. Elektrotech. 17 (1926) 355-388); the all-pole ladders are made
//     of these alone;
//   - the last shunt C: what is left, a constant times s.
// The z11 of a ladder ends in a shunt element, so odd orders (sigma = -1,
// z11 zero at infinity) are C1 ... Cn and even ones (sigma = +1, a pole at
// infinity) L1 C1 ... C(n-1). The load is Z at DC: (E(0) + sigma F1(0)) /
// (E(0) - sigma F1(0)), 1 when F(0) = 0 and rho0 = 0.
//
// The terminations. F1's zeros are a choice: every F1 with the right
// F1 F1(-s) gives a ladder of the same loss. The form fixes sigma lead(F1)
// = lead(E) at even orders and -lead(E) at odd ones, and the load lies
// above 1 ohm where sigma F1(0) > 0; F1(0) / lead(F1) has the sign (-1) to
// the number of real zeros of F1 in the right half plane, and F1 F1(-s) has
// an odd number of real pairs of roots at odd orders, an even number at even
// ones. So an F1 with every zero on the right gives a load above 1 ohm in
// either form. The rule:
//   - F1 has every zero in the right half plane, and the ladder is
//     extracted into the larger of the terminations, r or 1/r. For r < 1 it
//     is then turned round (the mirror image of a reciprocal two-port has
//     the same transducer loss) and scaled to the 1 ohm source, L r and
//     C / r: odd orders stay C1 ... Cn, even ones become C ... C1 L1 into r.
//     This F1 keeps the digits (measured, below): the ladders into unequal
//     terminations lose no more bits than between equal ones, where an F1
//     with zeros on both sides loses up to 172 bits at order 25
//     (Butterworth; 16 by the rule), and the Hurwitz F = F1 of the Bessel
//     ladder between equal terminations 175 (13 by the rule).
//   - Ladders with traps may come out with a negative element by the rule
//     where another F1 has none: odd ones then take F1 split, the real zero
//     nearest DC (the one that leaves DC as the load leaves 1 ohm) on the
//     side of the load (the right for r > 1) and the others on the other
//     side, extracted into r itself (order 3, 0.01 dB, k = 0.7 into 2 ohm,
//     say, has a negative element by the rule and none split;
//     `filtercalc_engine_bench --realisable` counts where loads cost
//     realisations).
//   - A function with loss at DC (m = 0, the even Chebyshev) has F1 = c F
//     and realises only its own load, Z(0) > 1, or, turned round, 1/Z(0).
//
// Precision. Every partial removal subtracts nearly equal polynomials, and
// the digits lost add up along the ladder; the factorisation and the
// extraction therefore run in the extended precision of
// extended_precision.h, and only the element values are rounded to double.
// Measured as the bits the element values lose against a 1024-bit
// extraction (extractionLostBits; the worst over ripples 0.001, 0.01, 0.1,
// 1 and 3 dB, k from 0.01 to 0.9999 for the functions with traps (the
// all-pole ladders of any k are one ladder scaled), loads of 0.001 to
// 1000 ohm, the inverse Chebyshev stop band at 20, 60 and 120 dB and as
// deep as the ripple allows; `filtercalc_engine_bench --precision` repeats
// it), for attenuations up to 250 dB, the odd orders:
//
//     order                          3   5   7   9  11  13  15  17  19  21  23  25
//     elliptic, equal              22  35  39  47  55  66  79  91 110 125 141 144
//     elliptic, unequal            21  35  41  46  50  57  70  77  92 106 114 128
//     elliptic, split              31  40  50  53  70  90 110 119 130 136 139 167
//     inverse Chebyshev, equal     16  33  44  54  79  86 111 123 122 121 138 151
//     inverse Chebyshev, unequal   16  35  42  47  52  58  62  69  74  82  88  96
//     inverse Chebyshev, split     26  42  52  69  91 108 107 125 131 132 147 158
//     Chebyshev, equal              2   4  10  14  18  24  27  34  33  45  50  54
//     Chebyshev, unequal            3   4   6   6  10  11  14  16  18  21  23  26
//     Butterworth, equal            2   5  12  20  30  41  53  66  78  92 107 122
//     Butterworth, unequal          2   3   4   5   6   8   9  11  12  14  16  17
//     Bessel, equal                 1   3   2   4   5   6   7   9   9  11  13  14
//     Bessel, unequal               2   3   4   4   6   7   8   9  11  12  13  14
//     Legendre, equal               3   4   9  13  16  25  29  36  43  46  53  63
//     Legendre, unequal             2   3   4   6   8  10  12  15  17  19  22  23
//
// (the even orders in ladder_extraction.cpp). The elliptic ladders between
// equal terminations were measured first, their worst at the lowest
// ripples at k from 0.75 to 0.9: order 23 at k = 0.99, 0.05 dB loses 104
// bits, 31 decimal digits, twice what double has. Beyond 250 dB each 6 dB
// more lose at most one bit more (measured to 1250 dB); the tables hold the
// most beyond 250 dB less one bit per 6 dB as well. Zeros of F1 on the
// imaginary axis or at DC cost digits (the Butterworth and Chebyshev
// ladders between equal terminations lose more than into any other load,
// which moves the zeros off the axis); the split F1 costs more than the
// rule's. extractionBits adds to the worst loss of the order, the
// approximation and the terminations (and to what the attenuation adds) 53
// bits for double and a margin of 20 bits, 6 decimal digits, and takes the
// next width the engine is built for. The least margin measured is 20 bits.
//
// The trap sequence, the order in which the traps take the transmission
// zeros from the input, decides whether every element comes out positive;
// trap_order.h gives the preferred one, and extractRealisableLadder
// searches the others when it fails.
#ifndef FILTERCALC_ENGINE_LADDER_EXTRACTION_H_
#define FILTERCALC_ENGINE_LADDER_EXTRACTION_H_

#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/characteristic_function.h"
#include "engine/prototype_ladder.h"

namespace filtercalc {

// The widths in bits the extraction is built for, ascending; the last is
// the reference of extractionLostBits.
inline constexpr int kExtractionWidths[] = {128, 192, 256, 384, 512, 1024};

// The terminations of a ladder: the load, and where F1 has its zeros (see
// above): all on the right, the ladder turned round into a load below
// 1 ohm (the rule), or, splitZeros, for odd orders the real zero nearest DC
// on the side of the load and the others on the other, never turned round
// (the alternative for the ladders with traps, whose elements the rule
// leaves negative at some low orders).
struct LadderTermination {
  double loadOhms = 1.0;
  bool splitZeros = false;
};

// Which measurement of the precision holds for a ladder's terminations.
enum class TerminationClass { kEqual, kUnequal, kUnequalSplit };
TerminationClass terminationClass(const CharacteristicFunction& f,
                                  const LadderTermination& termination);

// The width for a design of this approximation, order and attenuation (its
// least stop-band loss, the flat loss included) and terminations (see
// above); 0 when it would exceed every width the engine is built for.
int extractionBits(Approximation approximation, int order, double attenuationDb,
                   TerminationClass terminations);
int extractionBits(const CharacteristicFunction& f, const LadderTermination& termination);

class ExtractionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ExtractedLadder {
  PrototypeLadder ladder;
  std::vector<double> trapSequence;  // the transmission zeros as the traps take them
};

// Extracts the ladder into the terminations (see above) with the given
// trap sequence (a permutation of the transmission zeros); element values
// may come out non-positive when the function has no realisation with this
// sequence (see isRealisable). A function with loss at DC takes only its
// own load or its inverse (to 1e-9). bits: one of kExtractionWidths, or 0
// for extractionBits. Throws ExtractionError or FactorisationError when the
// numbers fail.
ExtractedLadder extractLadder(const CharacteristicFunction& f,
                              const std::vector<double>& trapSequence,
                              const LadderTermination& termination = {}, int bits = 0);

// The ladder of the first trap sequence that gives every element positive,
// in depth-first order: at each trap the untried zeros in the order they
// stand in `preferred`, so that `preferred` itself comes first. A branch
// ends at its first non-positive element, and the search gives up after
// `maxSections` trap removals; nullopt when no sequence was found.
std::optional<ExtractedLadder> extractRealisableLadder(const CharacteristicFunction& f,
                                                       const std::vector<double>& preferred,
                                                       int maxSections,
                                                       const LadderTermination& termination = {},
                                                       int bits = 0);

// The precision the extraction at `bits` loses: bits + log2 of the largest
// relative difference of its element values, in full, from those of the
// 1024-bit extraction (0 when they agree to every bit).
double extractionLostBits(const CharacteristicFunction& f, const std::vector<double>& trapSequence,
                          int bits, const LadderTermination& termination = {});

}  // namespace filtercalc

#endif  // FILTERCALC_ENGINE_LADDER_EXTRACTION_H_
