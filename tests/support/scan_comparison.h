// The calculator's table search and the stream-based reference, run on the
// same table from the same design record, and what each of them left: the
// whole design record, the bytes printed and the search's result. Used by
// the test of hand-picked tables and by the differential fuzz target.
#ifndef FILTERCALC_TESTS_SUPPORT_SCAN_COMPARISON_H_
#define FILTERCALC_TESTS_SUPPORT_SCAN_COMPARISON_H_

#include <string>

#include "control/design_state.h"
#include "table/filter_table.h"

namespace scan_comparison {

// How the search is called: as the calculator calls it ("flda.c" of the
// working directory, with its messages), or silently on a path with a
// tolerance of k.
struct ScanCall {
  bool calculator;    // readFilterTable, else searchFilterTable
  const char* path;   // for searchFilterTable
  double kTolerance;  // for searchFilterTable
};

struct ScanOutcome {
  DesignState design;  // copied byte for byte
  std::string printed;
  TableSearchResult result;  // searchFilterTable only
};

ScanOutcome runCalculatorSearch(const DesignState& start, const ScanCall& call);
ScanOutcome runReferenceSearch(const DesignState& start, const ScanCall& call);

// Empty when the two outcomes are the same in every byte; otherwise each
// difference, one per line (the field, both values).
std::string differences(const ScanOutcome& calculator, const ScanOutcome& reference);

}  // namespace scan_comparison

#endif  // FILTERCALC_TESTS_SUPPORT_SCAN_COMPARISON_H_
