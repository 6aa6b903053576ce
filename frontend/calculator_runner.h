// Runs the calculator under the front end.
//
// The calculator is the program "filtercalc" beside the front end's own
// executable (never one found on PATH). It runs with standard input and
// standard error left as they are, so that the dialogue and the closing key
// still read the terminal itself, and with standard output through a pipe,
// whose bytes are converted and written on as they arrive.
//
// The calculator reads its table as ./flda.c only. It is started in the
// working directory when that holds "flda.c"; otherwise where the table
// lies beside the executables (the top of the build tree), or in the
// installed data directory found from the executable's own location
// (share/filtercalc beside bin/), so that an installed front end works
// from any directory. With no table anywhere it is started where it is,
// and says so itself.
//
// While it runs the front end behaves as system(3) does: Ctrl-C and
// Ctrl-\ reach the calculator from the terminal and are ignored here.
// SIGTERM and SIGHUP sent to the front end are passed on to it.
#ifndef FILTERCALC_FRONTEND_CALCULATOR_RUNNER_H_
#define FILTERCALC_FRONTEND_CALCULATOR_RUNNER_H_

#include "frontend/terminal_width.h"

// The exit status for the front end: the calculator's own (the code of the
// closing key), 2 when it cannot be started, 1 when its output could not
// be written. When the calculator ends by a signal, the terminal's settings
// are put back as they were before it started, and this process ends by
// the same signal.
int runCalculator(AmbiguousWidth terminal);

#endif  // FILTERCALC_FRONTEND_CALCULATOR_RUNNER_H_
