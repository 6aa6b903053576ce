// Frequencies with their unit (design/program/frequency_text.h) as the
// command line reads them: the unit moves the decimal point of the digits
// typed and nothing else. The table method then reads exactly the float
// the calculator's dialogue reads for the same value typed in MHz, and the
// engine exactly the double of the value in Hz. The test writes each value
// in plain positional notation in MHz and in Hz by moving the point in the
// digit string itself, and reads those with the dialogue's own reader and
// with strtod.
#include "design/program/frequency_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "design/making/calculator_design.h"
#include "design/program/command_line.h"
#include "tests/support/design_runs.h"
#include "tests/support/run_program.h"

namespace {

using namespace filtercalc;
using testing_support::joined;

// digits with the decimal point `point` places from the left (it may lie
// beyond either end), in plain positional notation: ("15", 1) is "1.5",
// ("15", -2) "0.0015", ("15", 5) "15000".
std::string positional(const std::string& digits, int point) {
  std::string whole, fraction;
  if (point <= 0) {
    whole = "0";
    fraction = std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    whole = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    whole = digits.substr(0, static_cast<size_t>(point));
    fraction = digits.substr(static_cast<size_t>(point));
  }
  return fraction.empty() ? whole : whole + "." + fraction;
}

// A value typed as digits with a point after the first `lead` of them and
// a unit: its numerals in MHz and in Hz.
struct Typed {
  std::string text, megahertz, hertz;
};

Typed typed(const std::string& digits, int lead, const char* unit, int unitExponent) {
  return {positional(digits, lead) + unit, positional(digits, lead + unitExponent - 6),
          positional(digits, lead + unitExponent)};
}

// The edge the command line reads for --pass `text`, by the method.
double passHertz(const std::string& text, bool synthesise) {
  std::vector<std::string> arguments = {"lpf", "--impedance",   "50",   "--ripple",
                                        "0.1", "--attenuation", "40",   "--pass",
                                        text,  "--stop",        "99GHz"};
  if (synthesise) arguments.insert(arguments.begin() + 1, "--synthesise");
  const ParsedCommandLine parsed = parseArguments(arguments);
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::kDesign) << parsed.error;
  return parsed.request.requirement.pass.hertz.at(0);
}

TEST(FrequencyText, TheUnitMovesTheDecimalPointAndTheReadersRoundOnce) {
  std::vector<Typed> values = {
      typed("15", 1, "kHz", 3),        typed("455", 3, "KHz", 3),
      typed("24", 1, "GHz", 9),        typed("50", 2, "Hz", 0),
      typed("107", 2, "MHz", 6),       typed("12345678901", 2, "kHz", 3),
      typed("951249218", 1, "MHz", 6), typed("1", 1, "Hz", 0),
      typed("3", 0, "GHz", 9),  // ".3GHz"
  };
  // And many more of random digits, point and unit.
  std::mt19937 random(20240611);
  const std::pair<const char*, int> kUnits[] = {{"Hz", 0}, {"kHz", 3}, {"MHz", 6}, {"GHz", 9}};
  for (int i = 0; i < 400; ++i) {
    std::string digits = std::to_string(1 + random() % 9);
    const int count = static_cast<int>(random() % 12);
    for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
    const auto& [unit, exponent] = kUnits[random() % 4];
    values.push_back(typed(digits, 1 + static_cast<int>(random() % 4), unit, exponent));
  }
  for (const Typed& v : values) {
    SCOPED_TRACE(v.text + " = " + v.megahertz + " MHz = " + v.hertz + " Hz");
    // The table method: the dialogue's float of the value typed in MHz.
    const std::optional<double> dialogue = calculatorEdgeHertz(v.megahertz);
    ASSERT_TRUE(dialogue.has_value());
    EXPECT_EQ(passHertz(v.text, false), *dialogue);
    // The engine: the value in Hz rounded once to a double.
    EXPECT_EQ(passHertz(v.text, true), std::strtod(v.hertz.c_str(), nullptr));
  }
  // A bare number stays MHz, read as before: the double of MHz times 10^6.
  EXPECT_EQ(passHertz("10.7", true), 10.7 * 1e6);
  EXPECT_EQ(passHertz("10.7", false), *calculatorEdgeHertz("10.7"));
}

TEST(FrequencyText, OnlyAPlainDecimalNumberTakesAUnitAndOnlyTheseUnits) {
  const struct {
    const char* typed;
    std::optional<std::string> megahertz;
  } cases[] = {
      {"1.5kHz", "1.5e-3"},    {"1.5e3kHz", "1.5e0"},
      {"+2.4GHz", "2.4e3"},    {".5MHz", ".5"},
      {"5.MHz", "5."},         {"2E-3GHz", "2e0"},
      {"10mhz", std::nullopt}, {"10MHZ", std::nullopt},
      {"10khz", std::nullopt}, {"10 kHz", std::nullopt},
      {"-1kHz", std::nullopt}, {"0x10kHz", std::nullopt},
      {"infHz", std::nullopt}, {"1e999999kHz", std::nullopt},
      {"kHz", std::nullopt},   {"1.2.3kHz", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(numeralWithUnitIn(c.typed, kMegahertzExponent), c.megahertz);
  }
  // A bare number has no unit to move: its reader takes it as it stands.
  EXPECT_EQ(numeralWithUnitIn("10", kMegahertzExponent), std::nullopt);
  EXPECT_FALSE(hasUnit("4.55e-1"));
}

// The real program: the typical band-pass filter entered in kHz, GHz and
// Hz is, from the table, the design of its edges in MHz, and synthesised
// the design of its edges all in Hz, to the last digit of every format.
TEST(FrequencyText, TheProgramDesignsTheSameFromEveryUnit) {
  testing_support::TemporaryDirectory dir;
  const std::vector<std::string> kBpf = {"bpf", "--impedance",   "50", "--ripple",
                                         "0.1", "--attenuation", "40"};
  const std::vector<std::string> kMixed = {"--pass", "9512.49218kHz,0.0105124922GHz", "--stop",
                                           "9231948.85Hz,10.8319492MHz"};
  const std::vector<std::string> kMegahertz = {"--pass", "9.51249218,10.5124922", "--stop",
                                               "9.23194885,10.8319492"};
  const std::vector<std::string> kHertz = {"--pass", "9512492.18Hz,10512492.2Hz", "--stop",
                                           "9231948.85Hz,10831949.2Hz"};
  const auto output = [&](std::vector<std::string> arguments) {
    const testing_support::RunResult result = testing_support::runDesign(arguments, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  };
  for (const bool touchstone : {false, true}) {
    SCOPED_TRACE(touchstone ? "touchstone" : "json");
    const std::vector<std::string> format =
        touchstone ? std::vector<std::string>{"--format", "touchstone", "--from",
                                              "9000kHz",  "--to",       "0.011GHz"}
                   : std::vector<std::string>{"--format", "json"};
    const std::vector<std::string> formatInMegahertz =
        touchstone ? std::vector<std::string>{"--format", "touchstone", "--from", "9", "--to", "11"}
                   : format;
    const std::string fromTable = output(joined(joined(kBpf, kMixed), format));
    EXPECT_EQ(fromTable, output(joined(joined(kBpf, kMegahertz), formatInMegahertz)));
    const std::vector<std::string> synthesised = joined(kBpf, {"--synthesise"});
    EXPECT_EQ(output(joined(joined(synthesised, kMixed), format)),
              output(joined(joined(synthesised, kHertz), format)));
  }
}

}  // namespace
