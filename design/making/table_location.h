// Where filtercalc-design looks for the design table when --table is not
// given: "flda.c" in the working directory, as the calculator does; then
// the installed table, share/filtercalc/flda.c of the prefix the program is
// installed in; then the table of the build tree, beside the program. The
// last two are found from the program's own location (/proc/self/exe), not
// from the environment.
#ifndef FILTERCALC_DESIGN_MAKING_TABLE_LOCATION_H_
#define FILTERCALC_DESIGN_MAKING_TABLE_LOCATION_H_

#include <string>
#include <vector>

namespace filtercalc {

// In the order they are tried; the first names the working directory's table
// as "./flda.c".
std::vector<std::string> defaultTablePaths();

// Whether the file at `path` can be read and holds nothing but white space:
// an empty table, or an empty device such as /dev/null (which the table's
// search, taking regular files only, does not open). A FIFO is not read:
// it could wait for a writer for ever.
bool holdsNoText(const std::string& path);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_MAKING_TABLE_LOCATION_H_
