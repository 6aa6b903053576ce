// The one table of options as its readers see it: --options json read by
// Python's json module, --help and the README each naming every option.
#include "design/program/option_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design/program/command_line.h"
#include "tests/support/design_runs.h"
#include "tests/support/python_tools.h"
#include "tests/support/readme_text.h"

namespace {

using namespace filtercalc;
namespace fs = std::filesystem;

TEST(OptionTable, OptionsJsonListsTheTableForAForm) {
  const fs::path directory = fs::temp_directory_path() / ("options-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const testing_support::RunResult run =
      testing_support::runDesign({"--options", "json"}, directory);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  std::ofstream(directory / "options.json") << run.out;
  // Python reads it; each option comes back with its type, methods and
  // whether it is required.
  const testing_support::RunResult read = testing_support::runPython(
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "assert d['program'].startswith('filtercalc-design '), d['program']\n"
      "assert d['methods'] == ['table', 'synthesis', 'yield']\n"
      "for o in d['options']:\n"
      "    if o['type'] in ('kind', 'choice'): assert o['choices'], o\n"
      "    assert set(o['methods']) <= set(d['methods']), o\n"
      "    print(o['name'], o['type'], ','.join(o['methods']), o['required'])\n",
      {(directory / "options.json").string()}, directory, 30);
  fs::remove_all(directory);
  ASSERT_EQ(read.exitStatus, 0) << read.err;
  std::string expected;
  for (const OptionSpec& option : optionTable()) {
    std::string methods;
    unsigned refused = 0;
    for (const MethodRefusal& r : option.refusals) refused |= r.methods;
    for (const auto& [bit, name] : {std::pair{kTableMethod, "table"},
                                    std::pair{kSynthesisMethod, "synthesis"},
                                    std::pair{kYieldMethod, "yield"}}) {
      if (!(refused & bit)) methods += (methods.empty() ? "" : ",") + std::string(name);
    }
    expected += std::string(option.name) + " " + optionTypeName(option.type) + " " + methods +
                (option.required ? " True\n" : " False\n");
  }
  EXPECT_EQ(read.out, expected);
  // Some of what a form needs, spelled out.
  EXPECT_NE(read.out.find("impedance number table,synthesis,yield True\n"), std::string::npos);
  EXPECT_NE(read.out.find("order whole-number synthesis False\n"), std::string::npos);
  EXPECT_NE(read.out.find("table file table False\n"), std::string::npos);
}

TEST(OptionTable, HelpAndTheReadmeNameEveryOption) {
  std::string readme;
  for (const std::string& line : testing_support::readmeLines()) readme += line + "\n";
  const std::string help = usageText();
  for (const OptionSpec& option : optionTable()) {
    if (option.type == OptionType::kKind) continue;
    const std::string name = option.flagName();
    EXPECT_NE(help.find(name), std::string::npos) << name << " is not in --help";
    EXPECT_NE(readme.find(name), std::string::npos) << name << " is not in the README";
    if (!option.alias.empty()) {
      EXPECT_NE(readme.find("--" + std::string(option.alias)), std::string::npos);
    }
  }
}

TEST(OptionTable, EachSpellingNamesOneOption) {
  EXPECT_EQ(optionNamed("--synthesize"), optionNamed("--synthesise"));
  EXPECT_EQ(optionNamed("-h"), optionNamed("--help"));
  EXPECT_EQ(optionNamed("--kind"), nullptr);  // the kind is positional
  EXPECT_EQ(optionNamed("--"), nullptr);
  EXPECT_EQ(optionNamed("impedance"), nullptr);
  for (const OptionSpec& option : optionTable()) {
    if (option.type == OptionType::kKind) continue;
    EXPECT_EQ(optionNamed(option.flagName()), &option) << option.name;
  }
}

}  // namespace
