// A frequency as the command line takes it: a bare number of MHz, as the
// calculator's dialogue takes it ("10", "4.55e-1"), or a decimal number
// followed at once by its unit: Hz, kHz, MHz or GHz ("50Hz", "455kHz",
// "2.4GHz"), and KHz as the calculator's sheets print kilohertz. The units
// are read in these cases and no other: "mHz" would be millihertz and "MHZ"
// is no SI unit, and both are refused rather than guessed.
//
// The unit moves the number's decimal exponent, in its text, and nothing
// else: "1.5kHz" is the numeral "1.5e-3" in MHz and "1.5e3" in Hz. A reader
// of the numeral (the dialogue's float of MHz, the engine's double of Hz)
// then rounds the very decimal value once, as it rounds that value typed
// in its own unit: no binary arithmetic comes between the digits typed and
// the number read.
#ifndef FILTERCALC_DESIGN_PROGRAM_FREQUENCY_TEXT_H_
#define FILTERCALC_DESIGN_PROGRAM_FREQUENCY_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace filtercalc {

// The powers of ten of Hz that the numerals are written in.
inline constexpr int kHertzExponent = 0;
inline constexpr int kMegahertzExponent = 6;

// A frequency's text taken apart: the number as typed, and the power of
// ten of Hz its unit names (0 Hz, 3 kHz, 6 MHz, 9 GHz), none for a bare
// number.
struct TypedFrequency {
  std::string_view number;
  std::optional<int> unitExponent;
};

// The text taken apart; nullopt when letters follow the number that are
// none of the units (the number itself is not judged).
std::optional<TypedFrequency> splitFrequency(std::string_view typed);

// A plain decimal numeral (digits with at most one point, an optional "+",
// an optional exponent e or E with a sign) with its decimal exponent moved
// by `shift`: ("1.5", -3) is "1.5e-3", ("2.4e1", 9) "2.4e10"; unchanged for
// a shift of 0. nullopt for anything else: a sign "-", hexadecimal, "inf",
// an exponent too large to move.
std::optional<std::string> shiftedNumeral(std::string_view number, int shift);

// The numeral of a frequency with a unit, written in the unit 10^exponent
// Hz; nullopt for a bare number (read as MHz by its reader as it stands),
// a unit not known or a number that is no plain decimal numeral.
std::optional<std::string> numeralWithUnitIn(std::string_view typed, int exponent);

// Whether the text ends in a unit (of the known ones or not).
bool hasUnit(std::string_view typed);

}  // namespace filtercalc

#endif  // FILTERCALC_DESIGN_PROGRAM_FREQUENCY_TEXT_H_
