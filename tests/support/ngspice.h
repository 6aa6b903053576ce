// ngspice as the tests' independent simulator of filtercalc-design's
// netlists, whose control block prints one row a frequency: index,
// frequency in Hz and insertion loss in dB.
#ifndef FILTERCALC_TESTS_SUPPORT_NGSPICE_H_
#define FILTERCALC_TESTS_SUPPORT_NGSPICE_H_

#include <string>
#include <vector>

namespace testing_support {

// Why a test that needs ngspice is skipped where it is missing.
inline constexpr const char* kNgspiceMissing =
    "ngspice is not installed (Debian package ngspice; tools/run-tests installs it)";

// Whether `ngspice --version` runs.
bool ngspiceInstalled();

struct SpiceRow {
  double hertz;
  double lossDb;
};

// Writes `netlist` (its text) to a file in a fresh directory, runs
// `ngspice -b` on it there and returns the rows of its printed table, in
// order. A run that fails is a test failure (with ngspice's output) and
// gives the rows it printed.
std::vector<SpiceRow> runNgspice(const std::string& netlist);

}  // namespace testing_support

#endif  // FILTERCALC_TESTS_SUPPORT_NGSPICE_H_
