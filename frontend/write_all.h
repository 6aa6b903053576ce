// Writing all of a text to a descriptor, as the front end writes to the
// terminal: the calculator's converted output and the width probe's requests.
#ifndef FILTERCALC_FRONTEND_WRITE_ALL_H_
#define FILTERCALC_FRONTEND_WRITE_ALL_H_

#include <string_view>

// False on a failure of the output (errno says which); EINTR, short writes
// and a descriptor that was left non-blocking are all written through.
bool writeAll(int fd, std::string_view bytes);

#endif  // FILTERCALC_FRONTEND_WRITE_ALL_H_
