// The one description of each kind's circuit (circuit/ladder_layout.h):
// that it lists exactly the parts each sheet prints, in the sheet's order,
// for every order the sheets draw; that every drawn order, built from a
// record of the shipped table, meets that record's ripple and attenuation
// when simulated; and that a part's value field is the sheet's own.
#include "circuit/ladder_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/band_check.h"
#include "circuit/circuit_response.h"
#include "circuit/ladder_circuit.h"
#include "sheets/engineering.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/run_program.h"
#include "tests/support/sheet_text.h"

namespace {

using filtercalc::FilterType;
using filtercalc::LadderCircuit;

// The circuit the sheets' pattern lays out for a kind and an order, every
// part's value 1.
LadderCircuit sheetCircuit(FilterType kind, int order) {
  filtercalc::LadderLayout layout;
  layout.kind = kind;
  layout.order = order;
  layout.elements = filtercalc::sheetElements(order);
  layout.sourceOhms = layout.loadOhms = 1.0;
  layout.valueOf = [](const filtercalc::PartOrigin&) { return 1.0; };
  layout.trapHertz = [](int, int) { return 1.0; };
  layout.centreHertz = 1.0;
  return filtercalc::layOutLadder(layout);
}

// The labels of a sheet's components, in reading order (line by line, left
// to right): "L1=", "Cp3=", ... The trap frequencies (w1=) are no parts.
std::vector<std::string> labelsOnSheet(const std::string& utf8) {
  std::vector<std::string> labels;
  const std::regex label(R"((Ls|Cs|Lp|Cp|L|C)(\d)=)");
  for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), label);
       it != std::sregex_iterator(); ++it) {
    labels.push_back((*it)[1].str() + (*it)[2].str());
  }
  return labels;
}

TEST(LadderCircuit, ListsThePartsOfEverySheetInItsOrder) {
  // The expected sheets of the end-to-end tests, orders 2 to 8: order 2 is
  // drawn as 3 and order 8 as 7.
  const struct {
    const char* name;
    FilterType kind;
  } kinds[] = {{"lpf", FilterType::kLowPass},
               {"hpf", FilterType::kHighPass},
               {"bpf", FilterType::kBandPass},
               {"brf", FilterType::kBandReject}};
  for (const auto& k : kinds) {
    for (int order = 2; order <= 8; ++order) {
      const std::string name = std::string(k.name) + "_n" + std::to_string(order);
      SCOPED_TRACE(name);
      const std::string sheet = testing_support::readFile(std::string(FILTERCALC_TEST_DATA) +
                                                          "/expected/" + name + ".txt");
      std::vector<std::string> described;
      for (const auto& part : sheetCircuit(k.kind, order).parts) described.push_back(part.label);
      EXPECT_EQ(described, labelsOnSheet(sheet));
    }
  }
}

// Every part stands in one branch, and every branch joins neighbouring
// nodes from the input (1) to the output, or one of them to ground.
TEST(LadderCircuit, BranchesJoinTheNodesInSignalOrder) {
  for (FilterType kind : {FilterType::kLowPass, FilterType::kHighPass, FilterType::kBandPass,
                          FilterType::kBandReject}) {
    for (int order = 3; order <= 7; ++order) {
      SCOPED_TRACE(std::string(filtercalc::kindName(kind)) + " n=" + std::to_string(order));
      const LadderCircuit circuit = sheetCircuit(kind, order);
      std::vector<int> uses(circuit.parts.size(), 0);
      int node = 1;
      for (const auto& branch : circuit.branches) {
        EXPECT_EQ(branch.node, node);
        if (branch.placement == filtercalc::Placement::kSeries) ++node;
        for (int part : branch.network.parts()) ++uses[static_cast<size_t>(part)];
      }
      EXPECT_EQ(node, circuit.nodeCount);
      for (size_t i = 0; i < uses.size(); ++i) EXPECT_EQ(uses[i], 1) << circuit.parts[i].label;
    }
  }
}

// The first record of each order (0.1 dB) of the shipped table, alone in a
// table of its own, designed for each kind with edges that demand just
// less than its k: the simulated ladder as drawn must keep the ripple up to
// the pass edges and reach the record's attenuation from the stop edges on.
// A part in the wrong place or the wrong branch would not.
TEST(LadderCircuit, EveryDrawnOrderMeetsItsRecord) {
  const auto table = testing_support::shippedTable();
  if (!table) GTEST_SKIP() << "this build has no generated table";
  namespace fs = std::filesystem;
  const fs::path dir = testing_support::makeTemporaryDirectory();
  std::istringstream lines(*table);
  std::string line;
  std::vector<std::string> firstOfOrder(8);
  while (std::getline(lines, line)) {
    std::istringstream numbers(line);
    std::string ripple;
    double attenuation = 0;
    int order = 0;
    numbers >> ripple >> attenuation >> order;
    if (ripple == "0.1" && order >= 3 && order <= 7 && firstOfOrder[order].empty()) {
      firstOfOrder[order] = line;
    }
  }
  for (int order = 3; order <= 7; ++order) {
    ASSERT_FALSE(firstOfOrder[order].empty()) << "no record of order " << order;
    std::istringstream numbers(firstOfOrder[order]);
    double ripple = 0, attenuation = 0, k = 0;
    int recordOrder = 0;
    numbers >> ripple >> attenuation >> recordOrder >> k;
    const fs::path path = dir / ("order" + std::to_string(order));
    testing_support::writeFile(path, firstOfOrder[order] + "\n");
    const double ratio = k - 0.001;
    const int guarantee = static_cast<int>(std::floor(attenuation));
    using testing_support::bandEdges;
    const std::vector<testing_support::Requirements> requirements = {
        {"LPF", testing_support::kLpf, 50, 2, guarantee, {static_cast<float>(10 * ratio), 10}},
        {"HPF", testing_support::kHpf, 50, 2, guarantee, {static_cast<float>(10 * ratio), 10}},
        {"BPF", testing_support::kBpf, 50, 2, guarantee,
         bandEdges(testing_support::kBpf, 10, ratio, 1)},
        {"BRF", testing_support::kBrf, 50, 2, guarantee,
         bandEdges(testing_support::kBrf, 10, 1, ratio)},
    };
    for (const auto& asked : requirements) {
      SCOPED_TRACE(std::string(asked.name) + " n=" + std::to_string(order));
      const auto design = testing_support::designInProcess(asked, path.string());
      ASSERT_TRUE(design);
      ASSERT_EQ(design->order, order);
      const LadderCircuit& circuit = design->circuit;
      const auto check =
          filtercalc::checkBands(circuit, circuit.values(), design->requirement.edges);
      EXPECT_LE(check.pass.lossDb, 0.1 + 1e-3);
      EXPECT_GE(check.stop.lossDb, guarantee - 1e-3);
    }
  }
  fs::remove_all(dir);
}

TEST(LadderCircuit, ValueFieldsAreTheSheets) {
  const struct {
    float value;
    const char* field;
    const char* printed;
    double readBack;
  } cases[] = {
      {1.2345e-8f, kBandValueField, " 12.3n", 12.3e-9},
      {1.2345e-8f, kLowHighPassValueField, " 12.35n", 12.35e-9},
      {145e6f, kLowHighPassValueField, "145.00M", 145e6},
      {3.3e-9f, kLowHighPassValueField, "  3.30n", 3.3e-9},
      // A mantissa rounded up to 1000 widens the field, and reads as 1e-3.
      {999.97e-6f, kBandValueField, "1000.0u", 1e-3},
      {0.0f, kBandValueField, "  0.0 ", 0.0},
      {1.5f, kBandValueField, "  1.5 ", 1.5},
      {2.2e3f, kBandValueField, "  2.2K", 2.2e3},
      {4.7e-15f, kBandValueField, "  4.7f", 4.7e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(valueFieldText(c.field, c.value), c.printed);
    EXPECT_DOUBLE_EQ(valueFieldNumber(c.printed), c.readBack);
  }
}

}  // namespace
