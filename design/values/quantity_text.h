// A quantity as a schematic shows it: a mantissa in [1, 1000) with a few
// significant digits, a space, the SI prefix and the unit, as in "12.3 nH",
// "4.7 uH", "100 pF" or "1.2 kΩ". The prefix is the one the sheets'
// engineering notation (sheets/engineering.h) picks, written as the SI
// letter (kilo as "k", where the sheets print "K"; micro as "u", as they
// do). The value is rounded to its significant digits before the prefix is
// chosen, so 999.7 nH with three digits reads "1 uH", never "1000 nH".
// Trailing zeros are dropped: "4.7 uH", not "4.70 uH". Zero reads "0 H",
// and a value that is not finite, or beyond the prefixes, is written whole
// ("inf H", "1e+40 F").
#ifndef FILTERCALC_DESIGN_VALUES_QUANTITY_TEXT_H_
#define FILTERCALC_DESIGN_VALUES_QUANTITY_TEXT_H_

#include <string>
#include <string_view>

namespace filtercalc {

// Three significant digits tell a part's value apart from its neighbours
// in a standard series (E96 steps are about 2.4 %) and fit under a symbol.
inline constexpr int kPartValueDigits = 3;

// `value` in `unit` with `significantDigits` (1 to 17) significant digits.
std::string quantityText(double value, std::string_view unit,
                         int significantDigits = kPartValueDigits);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_VALUES_QUANTITY_TEXT_H_
