// filtercalc-design gives the calculator's own design, to the bit: for
// designs of all four kinds the real calculator runs on scripted answers,
// the same calculation runs in this process (the calculator's whole run,
// its answers read from a file), and the real filtercalc-design runs on the
// same values. Every exported value must be the calculator's float, and
// every value field of the calculator's sheet that value rounded to its
// field. Then what the check finds: the printed figures of the typical
// band filters, and the edge slacks that --meet-edges removes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "control/design_state.h"
#include "control/driver.h"
#include "tests/support/design_runs.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/sheet_text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::JsonValue;
using testing_support::Requirements;
using testing_support::RunResult;

class DesignExport : public testing_support::ShippedTableTest {
 protected:
  RunResult runDesign(const Requirements& asked, std::vector<std::string> more) {
    const RunResult result = testing_support::runDesign(
        testing_support::joined(testing_support::designArguments(asked), more), dir_);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result;
  }
  JsonValue designJson(const Requirements& asked, std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--format", "json"});
    return testing_support::parseJson(runDesign(asked, more).out);
  }

  // The calculator's whole run in this process, in the table's directory,
  // its answers read from a file on standard input; returns what it wrote
  // and leaves its design in `design`.
  std::string calculateInProcess(const std::string& answers) {
    const fs::path answersFile = dir_ / "answers";
    testing_support::writeFile(answersFile, answers);
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const int savedInput = dup(STDIN_FILENO);
    const int input = open(answersFile.c_str(), O_RDONLY);
    dup2(input, STDIN_FILENO);
    close(input);
    __fpurge(stdin);
    clearerr(stdin);
    design = DesignState{};
    testing::internal::CaptureStdout();
    runCalculation();
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    __fpurge(stdin);
    clearerr(stdin);
    fs::current_path(previous);
    fs::remove(answersFile);
    return out;
  }
};

// The float of `design` a sheet label names: "Ls3" is design.Ls[3].
float designFloat(const std::string& label) {
  const std::map<std::string, const float*> arrays = {{"C", design.C},   {"L", design.L},
                                                      {"Ls", design.Ls}, {"Cs", design.Cs},
                                                      {"Lp", design.Lp}, {"Cp", design.Cp}};
  const size_t digit = label.find_first_of("0123456789");
  return arrays.at(label.substr(0, digit))[std::stoi(label.substr(digit))];
}

// The sheet's value fields in reading order: label and field, unpadded.
std::vector<std::pair<std::string, std::string>> sheetFields(const std::string& utf8) {
  std::vector<std::pair<std::string, std::string>> fields;
  const std::regex field(R"((Ls|Cs|Lp|Cp|L|C)(\d)= *([\d.]+)([fpnumKMG ]))");
  for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), field);
       it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    fields.push_back({m[1].str() + m[2].str(), m[3].str() + (m[4] == " " ? "" : m[4].str())});
  }
  return fields;
}

// The value a printed field stands for, by this test's own reading.
double fieldValue(const std::string& field) {
  const std::string prefixes = "fpnum KMG";
  const char last = field.back();
  const size_t at = prefixes.find(last);
  if (at == std::string::npos) return std::strtod(field.c_str(), nullptr);
  return std::strtod(field.c_str(), nullptr) * std::pow(1000.0, static_cast<int>(at) - 5);
}

TEST_F(DesignExport, SameDesignAsTheCalculatorToTheBit) {
  for (const Requirements& asked : testing_support::typicalRequirements()) {
    SCOPED_TRACE(asked.name);
    const std::string answers = testing_support::answersFor(asked);
    const RunResult calculator = testing_support::runFiltercalc(answers, table_);
    // The run in this process is the real program's run.
    ASSERT_EQ(calculateInProcess(answers), calculator.out);
    const JsonValue json = designJson(asked, {"--table", (dir_ / "flda.c").string()});

    EXPECT_EQ(json["order"].number(), design.order);
    EXPECT_EQ(json["tableK"].asFloat(), design.tableK);
    EXPECT_EQ(json["kRequired"].asFloat(), design.kRequired);
    const auto& components = json["components"].elements;
    const auto printed = sheetFields(testing_support::fromShiftJis(calculator.out));
    ASSERT_EQ(components.size(), printed.size());
    for (size_t i = 0; i < components.size(); ++i) {
      const std::string name = components[i]["name"].text;
      SCOPED_TRACE(name);
      // The exported value is the calculator's float, written so that it
      // reads back as that float.
      const float exact = designFloat(name);
      EXPECT_EQ(components[i]["value"].asFloat(), exact);
      EXPECT_EQ(static_cast<float>(components[i]["value"].number()), exact);
      // The sheet prints that value, rounded to its field, in the same order.
      EXPECT_EQ(printed[i].first, name);
      EXPECT_EQ(printed[i].second, components[i]["printed"].text);
      const bool band = asked.kind == testing_support::kBpf || asked.kind == testing_support::kBrf;
      const double shown = fieldValue(printed[i].second);
      const double halfUnit = (band ? 0.05 : 0.005) * shown / std::stod(printed[i].second);
      EXPECT_LE(std::fabs(shown - exact), halfUnit * 1.0001);
      EXPECT_DOUBLE_EQ(components[i]["printedValue"].number(), shown);
    }
  }
}

TEST_F(DesignExport, PrintedFiguresMissWhereTheExactOnesMeet) {
  const struct {
    const char* name;
    const char* band;    // "passLossDb" or "stopLossDb"
    double printedFrom;  // where the printed figure lies, dB
    double printedTo;
  } cases[] = {
      // 40 dB asked: built as printed, a transmission spike of about 1 kHz
      // near 9.974 MHz lets it through with 5 dB.
      {"BRF typical", "stopLossDb", 4.5, 5.5},
      // 0.05 dB asked: 10.5 dB at the upper pass edge as printed.
      {"BPF near the lower k limit", "passLossDb", 10.0, 11.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Requirements& asked = testing_support::requirementsNamed(c.name);
    const JsonValue json = designJson(asked);
    const JsonValue& check = json["check"];
    EXPECT_TRUE(check["exact"]["passMet"].boolean);
    EXPECT_TRUE(check["exact"]["stopMet"].boolean);
    const double printed = check["printed"][c.band].number();
    EXPECT_GE(printed, c.printedFrom);
    EXPECT_LE(printed, c.printedTo);
    EXPECT_FALSE(json["suggestMeetEdges"].boolean);
    const std::string text = runDesign(asked, {}).out;
    EXPECT_NE(text.find("Built with the values as printed, the filter misses: the sheet prints "
                        "two to four significant digits."),
              std::string::npos)
        << text;
  }
}

// Arithmetically symmetric edges, 9.5 / 9.65 / 10.35 / 10.5 MHz at 0.1 dB
// and 40 dB: the sheet's design misses an edge, the --meet-edges one meets
// all four and says that it is not the sheet's.
TEST_F(DesignExport, MeetEdgesMeetsWhatTheSheetsRulesMiss) {
  const Requirements bandPass{"BPF", testing_support::kBpf,       50, 2,
                              40,    {9.5f, 9.65f, 10.35f, 10.5f}};
  const Requirements bandReject{"BRF", testing_support::kBrf,       50, 2,
                                40,    {9.5f, 9.65f, 10.35f, 10.5f}};
  const struct {
    const Requirements& asked;
    const char* missedBand;  // of the sheet's design
    double missedLoss;       // dB, at the far edge
  } cases[] = {{bandPass, "stopLossDb", 37.57}, {bandReject, "passLossDb", 0.175}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked.name);
    const JsonValue sheet = designJson(c.asked);
    EXPECT_FALSE(sheet["differsFromSheet"].boolean);
    EXPECT_TRUE(sheet["reachesRequiredK"].boolean);
    EXPECT_NEAR(sheet["check"]["exact"][c.missedBand].number(), c.missedLoss, 0.005);
    EXPECT_TRUE(sheet["suggestMeetEdges"].boolean);
    ASSERT_FALSE(sheet["findings"].elements.empty());
    EXPECT_EQ(
        sheet["findings"].elements[0].text.rfind("The edges are not geometrically symmetric", 0),
        0u);

    const JsonValue met = designJson(c.asked, {"--meet-edges"});
    EXPECT_TRUE(met["differsFromSheet"].boolean);
    EXPECT_TRUE(met["check"]["exact"]["passMet"].boolean);
    EXPECT_TRUE(met["check"]["exact"]["stopMet"].boolean);
    EXPECT_EQ(met["kTolerance"].number(), 0.0);
    const std::string text = runDesign(c.asked, {"--meet-edges"}).out;
    EXPECT_NE(text.find("This design differs from the calculator's sheet: --meet-edges takes k "
                        "and the bandwidth from the band transformation"),
              std::string::npos)
        << text;
  }
}

// Splits one CSV line; quoted fields may hold commas and doubled quotes.
std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST_F(DesignExport, CsvCarriesTheJsonComponents) {
  const Requirements& asked = testing_support::requirementsNamed("BPF typical");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--series", "E24"}}) {
    const bool standard = !options.empty();
    SCOPED_TRACE(standard ? "with --series" : "without --series");
    const JsonValue json = designJson(asked, options);
    std::vector<std::string> csv = options;
    csv.insert(csv.end(), {"--format", "csv"});
    const std::vector<std::string> lines = testing_support::splitLines(runDesign(asked, csv).out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "record,name,value,unit,printed,printed_value,placement,from_node,to_node,note,"
              "standard_value,deviation_percent");
    std::vector<std::vector<std::string>> components;
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      const auto fields = csvFields(line);
      EXPECT_EQ(fields.size(), 12u) << line;
      if (fields[0] == "component") components.push_back(fields);
    }
    const auto& expected = json["components"].elements;
    ASSERT_EQ(components.size(), expected.size());
    for (size_t i = 0; i < components.size(); ++i) {
      EXPECT_EQ(components[i][1], expected[i]["name"].text);
      EXPECT_EQ(components[i][2], expected[i]["value"].text);
      EXPECT_EQ(components[i][4], expected[i]["printed"].text);
      EXPECT_EQ(components[i][6], expected[i]["placement"].text);
      EXPECT_EQ(components[i][10], standard ? expected[i]["standard"].text : "");
      EXPECT_EQ(components[i][11], standard ? expected[i]["deviationPercent"].text : "");
    }
  }
}

}  // namespace
