// The calculation driver: the whole life of the program, run once per start.
// Banner and questions, the frequency loop until the entered edges demand a
// steepness the table can offer, the table search, the substitution of
// zeros, the found test, the conversion and the result sheet (or the
// upper-limit message), and last the key press.
#ifndef FILTERCALC_CONTROL_DRIVER_H_
#define FILTERCALC_CONTROL_DRIVER_H_

// The steps after the answers (fillZeroElements, the found test) are shared
// with filtercalc-design and live in design_steps.h.
#include "control/design_steps.h"

// Runs the calculation and returns the character code of the closing key.
int runCalculation();

#endif  // FILTERCALC_CONTROL_DRIVER_H_
