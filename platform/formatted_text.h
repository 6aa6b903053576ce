// printf-style text as a std::string, however long: what the programs'
// messages and texts are written with. The compiler checks every format
// against its arguments.
#ifndef FILTERCALC_PLATFORM_FORMATTED_TEXT_H_
#define FILTERCALC_PLATFORM_FORMATTED_TEXT_H_

#include <string>

namespace filtercalc {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace filtercalc

#endif  // FILTERCALC_PLATFORM_FORMATTED_TEXT_H_
