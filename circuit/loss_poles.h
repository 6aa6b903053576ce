// The loss poles of a ladder: the finite frequencies at which it passes
// nothing, its parts taken as lossless. A shunt branch passes nothing where
// it shorts (a zero of its reactance) and a series branch where it opens (a
// pole of its reactance). Each branch is a reactance function of ω, so by
// Foster's reactance theorem its poles and zeros alternate: a chain of parts
// in series has the poles of its members, and between each two
// neighbouring poles exactly one zero; parts side by side add their
// susceptances, whose zeros are the network's poles. Every zero is found
// between its two poles (or beyond the outermost one) by a bracketed
// search, so none is missed and none found twice.
#ifndef FILTERCALC_CIRCUIT_LOSS_POLES_H_
#define FILTERCALC_CIRCUIT_LOSS_POLES_H_

#include <vector>

#include "circuit/circuit_response.h"

namespace filtercalc {

// The loss poles of the ladder, in Hz, ascending.
std::vector<double> lossPoles(const LadderResponse& ladder);

}  // namespace filtercalc

#endif  // FILTERCALC_CIRCUIT_LOSS_POLES_H_
