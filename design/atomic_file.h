// Writing an output file so that no reader ever sees half of it: the bytes
// go to a new temporary file in the same directory, which is flushed to the
// disk and then renamed over the target in one step. On any failure the
// temporary file is removed and the target is left as it was.
#ifndef FILTERCALC_DESIGN_ATOMIC_FILE_H_
#define FILTERCALC_DESIGN_ATOMIC_FILE_H_

#include <string>

namespace filtercalc {

// False on failure, with the reason (strerror) in `error`. The new file gets
// the permissions of a file the user creates (0666 less the umask).
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_ATOMIC_FILE_H_
