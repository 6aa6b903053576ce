// Engineering notation: every frequency and component value on a result
// sheet is a mantissa in [1, 1000) followed directly by one SI prefix letter,
// so 1.23e-8 F reads 12.3n and 145 MHz reads 145.0M. Because the mantissa of
// a non-zero value stays below 1000, "%6.2f" prints it in six characters and
// "%5.1f" in five; the sketches and schematics are laid out on that width.
//
// A value field is made by copying the quantity into design.displayValue,
// calling toEngineering(), and printing design.displayValue (as double) and
// design.prefixChar through the fragment's "%6.2f%c" or "%5.1f%c".
#ifndef FILTERCALC_SHEETS_ENGINEERING_H_
#define FILTERCALC_SHEETS_ENGINEERING_H_

#include <optional>

// Replaces design.displayValue by its mantissa and sets design.prefixChar.
// Zero stays zero with the prefix ' '. A negative value is reduced by its
// magnitude and keeps its sign; infinity and NaN stay as they are with the
// prefix ' '. Beyond the prefixes of the SI table the letter is '?'.
void toEngineering();

// Prints `fragment`, whose only conversions are one value-field pair
// ("%6.2f%c" or "%5.1f%c"), with `value` reduced just before printing.
void printValueField(const char* fragment, float value);

// The power of 1000 that a prefix letter of toEngineering stands for: -3 for
// 'n', 0 for ' ', 1 for 'K'; none for the '?' beyond the table. A printed
// field "12.3n" thus reads back as 12.3e-9.
std::optional<int> prefixExponent(char prefixChar);

#endif  // FILTERCALC_SHEETS_ENGINEERING_H_
