// The parts list of --parts: CSV text, read into a PartsList
// (design/values/parts_list.h), or the one line that says what is wrong.
//
// The format. A UTF-8 byte order mark at the start (as spreadsheets write
// one) is passed over. Lines that are empty or start with '#' are comments. The
// first other line is the header, which names the columns in any order
// (case and spaces around the names do not matter); every later line is a
// part. Fields are separated by commas; a field may be quoted with double
// quotes, "" standing for a quote inside it, so that a name can hold a
// comma. Spaces around a field are ignored.
//
//   type       L or C (either case)                                   required
//   value      henries or farads: a number with an SI prefix as the   required
//              sheets print them (4.7n, 12.3p, 1.5u, 100m, 2k) or in
//              E-notation (4.7e-9), optionally followed by the unit H
//              or F (4.7nH, 12pF); "u" and "µ" are both micro.
//              Or the name of a series, E6 to E192: the row then
//              stands for every value of that series from min to max.
//   tolerance  percent, 0 to 50 (a trailing % is allowed)             required
//   q          the quality factor, positive                           required
//   q_at_mhz   where Q holds, MHz, positive                           required
//   srf_mhz    the self-resonant frequency, MHz, positive             optional, may be empty
//   name       free text, such as a part number                       optional
//   min, max   a series row's range, as values are written            with a series
//
// Q follows the fixed-resistance law of --q-inductor and --q-capacitor
// (circuit/ladder_circuit.h) at the part's own q_at_mhz. A list must name
// at least one part. Whatever is wrong (an unknown or repeated column, a
// missing required one, a line with too many or too few fields, an
// unknown type, a value, tolerance or frequency that is not a positive
// number, a series row without its range or with no value in it) is told
// as "NAME, line N: what", N counting from 1.
//
// The digest is SHA-256 (FIPS 180-4) of the text's bytes, as given,
// computed by OpenSSL's EVP interface.
#ifndef FILTERCALC_DESIGN_PARTS_PARTS_LIST_READER_H_
#define FILTERCALC_DESIGN_PARTS_PARTS_LIST_READER_H_

#include <optional>
#include <string>
#include <string_view>

#include "design/values/parts_list.h"

namespace filtercalc {

// A listed part's tolerance may be as large as --tolerance's.
inline constexpr double kMaxListedTolerancePercent = 50.0;

struct PartsListReading {
  std::optional<PartsList> list;
  std::string error;  // without a list: "NAME, line N: what"
};

// The list in `text`, named `name` in its messages and its outputs.
PartsListReading readPartsList(std::string_view text, const std::string& name);

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// A value as the list writes it ("4.7n", "12pF", "1e-9"), for a part of
// this type; nullopt when it is none.
std::optional<double> listedValue(std::string_view text, PartType type);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PARTS_PARTS_LIST_READER_H_
