// The stream-based table search, kept as the reference of what the
// calculator's search must do: the same records selected, the same values
// left in the design record, the same messages, for any table file. The
// functions behave as readFilterTable and searchFilterTable of
// table/filter_table.h did when every number was read with fscanf.
#ifndef FILTERCALC_TESTS_SUPPORT_REFERENCE_TABLE_SCAN_H_
#define FILTERCALC_TESTS_SUPPORT_REFERENCE_TABLE_SCAN_H_

#include "table/filter_table.h"

namespace reference_scan {

void readFilterTable();
TableSearchResult searchFilterTable(const char* path, double kTolerance = kSearchKTolerance);

}  // namespace reference_scan

#endif  // FILTERCALC_TESTS_SUPPORT_REFERENCE_TABLE_SCAN_H_
