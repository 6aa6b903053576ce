// The layers of the source tree as docs/architecture.md draws them: every
// #include of a folder's sources names a folder that the folder may use.
// The libraries' link order makes most wrong uses a link error; this reads
// the includes themselves, so that a header-only use that reaches up shows
// too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/readme_text.h"

namespace {

namespace fs = std::filesystem;

// The layers of filtercalc-design, from the bottom.
const std::vector<std::string> kDesignLayers = {"values", "parts",  "yield",  "making",
                                                "report", "writers", "program"};

// What each folder outside design/ may include besides itself.
const std::map<std::string, std::set<std::string>> kFolderUses = {
    {"engine", {}},
    {"platform", {}},
    {"circuit", {}},
};

// The only file of design/ that may reach the calculator's record.
constexpr char kAdapter[] = "design/making/calculator_design.cpp";
const std::set<std::string> kCalculatorFolders = {"control", "console", "table", "synthesis"};

struct Include {
  std::string file;  // relative to the source tree
  int line;
  std::string target;  // "design/report/design_report.h"
};

std::vector<Include> includesUnder(const fs::path& root, const std::string& folder) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      std::smatch match;
      if (std::regex_search(text, match, kInclude)) {
        found.push_back({fs::relative(entry.path(), root).string(), number, match[1]});
      }
    }
  }
  return found;
}

std::string firstComponent(const std::string& path) { return path.substr(0, path.find('/')); }

// "design/writers/x.h" -> "writers"; "" outside design/.
std::string designLayerOf(const std::string& path) {
  if (path.rfind("design/", 0) != 0) return "";
  const std::string rest = path.substr(7);
  return rest.substr(0, rest.find('/'));
}

int layerIndex(const std::string& layer) {
  for (size_t i = 0; i < kDesignLayers.size(); ++i) {
    if (kDesignLayers[i] == layer) return static_cast<int>(i);
  }
  return -1;
}

TEST(Architecture, EachLayerOfTheCompanionIncludesOnlyTheLayersBelowIt) {
  const fs::path root = testing_support::sourceDirectory();
  std::vector<std::string> wrong;
  int designIncludes = 0;
  for (const Include& include : includesUnder(root, "design")) {
    const std::string from = designLayerOf(include.file);
    const std::string to = firstComponent(include.target);
    const std::string where = include.file + ":" + std::to_string(include.line) + " includes " +
                              include.target;
    ASSERT_GE(layerIndex(from), 0) << include.file << " lies in no layer of design/";
    if (to == "design") {
      ++designIncludes;
      const int target = layerIndex(designLayerOf(include.target));
      if (target < 0 || target > layerIndex(from)) wrong.push_back(where + " (a layer above)");
    } else if (kCalculatorFolders.count(to) && include.file != kAdapter) {
      wrong.push_back(where + " (the calculator's, only through the adapter)");
    } else if (to == "sheets" && include.file != kAdapter &&
               include.target != "sheets/engineering.h") {
      wrong.push_back(where + " (of the sheets only the engineering notation)");
    } else if (to == "tests" || to == "tablegen" || to == "frontend" || to == "web") {
      wrong.push_back(where);
    }
  }
  EXPECT_GT(designIncludes, 100);  // the scan saw the folder
  for (const std::string& w : wrong) ADD_FAILURE() << w;
}

TEST(Architecture, TheEngineTheCircuitAndThePlatformKnowNothingAbove) {
  const fs::path root = testing_support::sourceDirectory();
  for (const auto& [folder, uses] : kFolderUses) {
    for (const Include& include : includesUnder(root, folder)) {
      const std::string to = firstComponent(include.target);
      if (to == folder || uses.count(to)) continue;
      ADD_FAILURE() << include.file << ":" << include.line << " includes " << include.target;
    }
  }
}

// filtercalc-web stands above the companion's program: it may use any layer
// of design/ (its parser, its one entry, its writers), the circuit, the
// engine and the platform, but not the calculator's record (only through
// the adapter, which it reaches through the entry), the tests or the other
// programs.
TEST(Architecture, TheWebServerUsesTheCompanionFromAbove) {
  const fs::path root = testing_support::sourceDirectory();
  const std::set<std::string> uses = {"web", "design", "circuit", "engine", "platform"};
  int programIncludes = 0;
  for (const Include& include : includesUnder(root, "web")) {
    const std::string to = firstComponent(include.target);
    if (designLayerOf(include.target) == "program") ++programIncludes;
    if (uses.count(to)) continue;
    ADD_FAILURE() << include.file << ":" << include.line << " includes " << include.target;
  }
  EXPECT_GT(programIncludes, 0) << "the requests are read by the companion's own parser";
}

}  // namespace
