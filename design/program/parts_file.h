// The file of --parts, read by the command line into the request: the one
// place where the program reads a parts list from a path. The design takes
// the list as a value (design/values/parts_list.h); another front end
// gives it the list's text its own way.
#ifndef FILTERCALC_DESIGN_PROGRAM_PARTS_FILE_H_
#define FILTERCALC_DESIGN_PROGRAM_PARTS_FILE_H_

#include <optional>
#include <string>

#include "design/values/design_request.h"

namespace filtercalc {

// Reads the file of request.build.partsPath, if any, into
// request.build.parts; the one-line message when it cannot be read or is
// not a parts list ("FILE, line N: what").
std::optional<std::string> loadPartsList(DesignRequest& request);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PROGRAM_PARTS_FILE_H_
