// The buildable range of the parts: every part whose value lies outside it
// (capacitors 0.5 pF to 100 uF, inductors 1 nH to 1 H) is named in one
// finding of the text and the JSON, and listed in the JSON's
// partsOutOfRange; no part inside it is. With the real program, over the
// designs a user brings that lie beyond it: femtofarads at 145 MHz and at
// 10 kohm, henries at 50 Hz.
#include "design/parts/buildable_range.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::joined;
using testing_support::JsonValue;

// The limits as the README documents them, written apart from the code's.
constexpr double kSmallestFarads = 0.5e-12, kLargestFarads = 100e-6;
constexpr double kSmallestHenries = 1e-9, kLargestHenries = 1.0;

TEST(BuildableRange, NamesEveryPartBeyondItsTypesRangeAndNoOther) {
  filtercalc::LadderCircuit circuit;
  using filtercalc::PartType;
  for (const auto& [label, type] : {std::pair{"C1", PartType::kCapacitor},
                                    {"L2", PartType::kInductor},
                                    {"C3", PartType::kCapacitor},
                                    {"L4", PartType::kInductor},
                                    {"C5", PartType::kCapacitor},
                                    {"L6", PartType::kInductor}}) {
    circuit.parts.push_back({label, type, 0.0, 0});
  }
  // At each limit, just beyond it, and well inside.
  const std::vector<double> values = {0.5e-12, 0.999e-9, 0.49e-12, 1.01, 100.1e-6, 1.0};
  const std::vector<filtercalc::OutOfRangePart> out = filtercalc::partsOutOfRange(circuit, values);
  const struct {
    int part;
    bool below;
    double limit;
  } expected[] = {{1, true, kSmallestHenries},
                  {2, true, kSmallestFarads},
                  {3, false, kLargestHenries},
                  {4, false, kLargestFarads}};
  ASSERT_EQ(out.size(), std::size(expected));
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].part, expected[i].part);
    EXPECT_EQ(out[i].below, expected[i].below);
    EXPECT_EQ(out[i].limit, expected[i].limit);
    EXPECT_EQ(out[i].value, values[static_cast<size_t>(expected[i].part)]);
  }
  const std::vector<double> inside(6, 1e-9);  // 1 nF, and 1 nH on its limit
  EXPECT_TRUE(filtercalc::partsOutOfRange(circuit, inside).empty());
}

TEST(BuildableRange, TheProgramNamesThePartsOutsideInTheTextAndTheJson) {
  testing_support::TemporaryDirectory dir;
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool anyOut;
  } cases[] = {
      {"a narrow BPF at 145 MHz",
       {"bpf", "--impedance", "75", "--ripple", "0.05", "--attenuation", "30", "--pass",
        "144.003448,146.003448", "--stop", "142.93985,147.089844"},
       true},
      {"an LPF of 200 MHz at 10 kohm",
       {"lpf", "--synthesise", "--impedance", "10000", "--ripple", "0.1", "--attenuation", "40",
        "--pass", "200", "--stop", "240"},
       true},
      {"a notch at 50 Hz",
       {"brf", "--synthesise", "--impedance", "600", "--ripple", "0.5", "--attenuation", "30",
        "--pass", "40Hz,60Hz", "--stop", "48Hz,52Hz"},
       true},
      {"the typical LPF",
       {"lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40", "--pass", "10",
        "--stop", "12"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing_support::RunResult result =
        testing_support::runDesign(joined(c.arguments, {"--format", "json"}), dir.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const JsonValue json = testing_support::parseJson(result.out);
    // The parts outside, judged here from the components' values.
    std::vector<std::string> expected;
    for (const JsonValue& part : json["components"].elements) {
      const double v = part["value"].number();
      const bool inductor = part["type"].text == "inductor";
      const bool outside = inductor ? v < kSmallestHenries || v > kLargestHenries
                                    : v < kSmallestFarads || v > kLargestFarads;
      if (outside) expected.push_back(part["name"].text);
    }
    EXPECT_EQ(!expected.empty(), c.anyOut);
    std::vector<std::string> listed;
    if (json.has("partsOutOfRange")) {
      for (const JsonValue& part : json["partsOutOfRange"].elements) {
        listed.push_back(part["name"].text);
        const bool inductor = part["unit"].text == "H";
        const double v = part["value"].number();
        const bool below = part["bound"].text == "below";
        EXPECT_EQ(part["limit"].number(), below ? (inductor ? kSmallestHenries : kSmallestFarads)
                                                : (inductor ? kLargestHenries : kLargestFarads));
        EXPECT_TRUE(below ? v < part["limit"].number() : v > part["limit"].number());
      }
    }
    EXPECT_EQ(listed, expected);
    // One finding names them all, the same in the text.
    std::string finding;
    for (const JsonValue& f : json["findings"].elements) {
      if (f.text.rfind("Outside the range of parts that can be built (capacitors 0.5 pF to 100 uF, "
                       "inductors 1 nH to 1 H): ",
                       0) == 0) {
        EXPECT_TRUE(finding.empty()) << "one finding";
        finding = f.text;
      }
    }
    EXPECT_EQ(finding.empty(), expected.empty());
    for (const std::string& name : expected) {
      EXPECT_NE(finding.find(" " + name + " "), std::string::npos) << name;
    }
    const testing_support::RunResult text = testing_support::runDesign(c.arguments, dir.path());
    if (!finding.empty()) {
      EXPECT_NE(text.out.find(finding), std::string::npos);
    }
  }
}

}  // namespace
