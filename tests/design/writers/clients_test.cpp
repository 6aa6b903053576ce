// The exported files in the tools that read them: ngspice runs the netlist
// and scikit-rf loads the Touchstone file, for designs of all four kinds.
// ngspice's loss at the entered edges must agree with filtercalc-design's
// own simulation to 0.01 dB, and over its whole sweep the netlist must keep
// the ripple and reach the guarantee wherever the design is one that meets
// its edges: the record's k reaches the required k and, for the band kinds,
// the edges are geometrically symmetric or --meet-edges made the design.
// scikit-rf's S-parameters must be the simulation's at the edges.
//
// A client that is not installed skips its test (tools/run-tests installs
// ngspice and python3-scikit-rf).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/circuit_response.h"
#include "circuit/ladder_circuit.h"
#include "tests/support/design_runs.h"
#include "tests/support/filter_requirements.h"
#include "tests/support/json_reader.h"
#include "tests/support/ngspice.h"
#include "tests/support/python_tools.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::joined;
using testing_support::JsonValue;
using testing_support::megahertz;
using testing_support::Requirements;
using testing_support::RunResult;
using testing_support::SpiceRow;
using testing_support::runNgspice;

constexpr double kAgreementDb = 0.01;
constexpr double kMarginDb = 1e-3;  // the program's own margin of "met"

struct ClientCase {
  Requirements asked;
  std::vector<std::string> options;  // more options, such as --meet-edges
};

std::vector<ClientCase> clientCases() {
  using testing_support::requirementsNamed;
  return {
      {requirementsNamed("LPF typical"), {}},
      {requirementsNamed("HPF near the lower k limit"), {}},  // order 4
      {requirementsNamed("BPF typical"), {}},
      {requirementsNamed("BPF near the lower k limit"), {}},  // 145 MHz
      {requirementsNamed("BRF typical"), {}},
      {requirementsNamed("BRF wide"), {}},  // order 3
      {{"BPF, arithmetic edges", testing_support::kBpf, 50, 2, 40, {9.5f, 9.65f, 10.35f, 10.5f}},
       {"--meet-edges"}},
  };
}

class DesignClients : public testing_support::ShippedTableTest {
 protected:
  // Runs filtercalc-design for the case with more options; its output.
  std::string runDesign(const ClientCase& c, const std::vector<std::string>& more) {
    const RunResult result = testing_support::runDesign(
        joined(joined(testing_support::designArguments(c.asked), c.options), more), dir_);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  }

  // The entered edges, in frequency order, as pairs of neighbours: one
  // pair for LPF and HPF, two for the band kinds.
  static std::vector<std::pair<const JsonValue*, const JsonValue*>> edgePairs(
      const JsonValue& json) {
    const auto& edges = json["check"]["edges"].elements;
    std::vector<std::pair<const JsonValue*, const JsonValue*>> pairs;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) pairs.push_back({&edges[i], &edges[i + 1]});
    return pairs;
  }
};

// Whether the design's own edges bind it: then the netlist must meet them.
bool meetsItsEdges(const JsonValue& json) {
  return json["reachesRequiredK"].boolean &&
         (json["symmetricEdges"].boolean || json["meetEdges"].boolean);
}

// Whether a frequency lies in the entered pass band or stop band.
struct Bands {
  bool inPass, inStop;
};
Bands bandsAt(const JsonValue& json, double hertz) {
  const JsonValue& e = json["edgesHz"];
  const std::string kind = json["kind"].text;
  const auto at = [&](const char* name) { return e[name].number(); };
  if (kind == "LPF") return {hertz <= at("cutoutFrequency"), hertz >= at("bottomFrequency")};
  if (kind == "HPF") return {hertz >= at("cutoutFrequency"), hertz <= at("bottomFrequency")};
  if (kind == "BPF") {
    return {hertz >= at("cutoutMinusU") && hertz <= at("cutoutPlusU"),
            hertz <= at("bottomMinusL") || hertz >= at("bottomPlusL")};
  }
  return {hertz <= at("cutoutMinusU") || hertz >= at("cutoutPlusU"),
          hertz >= at("bottomMinusL") && hertz <= at("bottomPlusL")};
}

TEST_F(DesignClients, NgspiceRunsTheNetlist) {
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  for (const ClientCase& c : clientCases()) {
    SCOPED_TRACE(c.asked.name);
    const JsonValue json = testing_support::parseJson(runDesign(c, {"--format", "json"}));
    const double ripple = json["rippleDb"].number();
    const double guarantee = json["guaranteeDb"].number();

    // At the edges: a sweep from one edge to its neighbour (three points,
    // since ngspice leaves out the end of a sweep of two).
    for (const auto& [from, to] : edgePairs(json)) {
      const std::vector<SpiceRow> rows =
          runNgspice(runDesign(c, {"--format", "spice", "--from", megahertz((*from)["hz"].number()),
                                   "--to", megahertz((*to)["hz"].number()), "--points", "3"}));
      ASSERT_EQ(rows.size(), 3u);
      for (const auto& [row, edge] : {std::pair{rows[0], from}, std::pair{rows[2], to}}) {
        SCOPED_TRACE((*edge)["name"].text);
        EXPECT_NEAR(row.hertz, (*edge)["hz"].number(), (*edge)["hz"].number() * 1e-9);
        EXPECT_NEAR(row.lossDb, (*edge)["exactLossDb"].number(), kAgreementDb);
      }
    }

    // Over the default span, which shows both bands.
    const std::vector<SpiceRow> rows = runNgspice(runDesign(c, {"--format", "spice"}));
    EXPECT_EQ(rows.size(), 401u);
    if (!meetsItsEdges(json)) continue;
    int passPoints = 0, stopPoints = 0;
    for (const SpiceRow& row : rows) {
      const Bands bands = bandsAt(json, row.hertz);
      if (bands.inPass) {
        ++passPoints;
        EXPECT_LE(row.lossDb, ripple + kMarginDb) << row.hertz;
      }
      if (bands.inStop) {
        ++stopPoints;
        EXPECT_GE(row.lossDb, guarantee - kMarginDb) << row.hertz;
      }
    }
    EXPECT_GT(passPoints, 0);
    EXPECT_GT(stopPoints, 0);
  }
}

// With --series the netlist holds the standard values: ngspice finds the
// standard-value circuit's loss at the edges, which for the typical BRF
// with E24 parts is far from the exact circuit's.
TEST_F(DesignClients, NgspiceRunsTheStandardValueNetlist) {
  if (!testing_support::ngspiceInstalled()) GTEST_SKIP() << testing_support::kNgspiceMissing;
  const ClientCase c{testing_support::requirementsNamed("BRF typical"), {"--series", "E24"}};
  const JsonValue json = testing_support::parseJson(runDesign(c, {"--format", "json"}));
  for (const auto& [from, to] : edgePairs(json)) {
    const std::string text =
        runDesign(c, {"--format", "spice", "--from", megahertz((*from)["hz"].number()), "--to",
                      megahertz((*to)["hz"].number()), "--points", "3"});
    EXPECT_NE(text.find("E24 standard values"), std::string::npos) << text;
    const std::vector<SpiceRow> rows = runNgspice(text);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& [row, edge] : {std::pair{rows[0], from}, std::pair{rows[2], to}}) {
      SCOPED_TRACE((*edge)["name"].text);
      EXPECT_NEAR(row.lossDb, (*edge)["standardLossDb"].number(), kAgreementDb);
    }
  }
  // Which tells the standard values from the exact ones: at the lower stop
  // edge their losses lie more than a decibel apart.
  const auto& edges = json["check"]["edges"].elements;
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_GT(std::fabs(edges[1]["standardLossDb"].number() - edges[1]["exactLossDb"].number()), 1.0);
}

TEST_F(DesignClients, ScikitRfReadsTheTouchstoneFile) {
  if (!testing_support::pythonImports("skrf")) GTEST_SKIP() << testing_support::kScikitRfMissing;
  // Every file at once, since starting scikit-rf takes a while: for each,
  // its reference impedance and per frequency S11, S21, S12, S22.
  const char* const kReader = R"(
import sys, skrf
for path in sys.argv[1:]:
    network = skrf.Network(path)
    print("FILE", path, repr(float(network.z0[0, 0].real)))
    for f, s in zip(network.f, network.s):
        print("ROW", repr(float(f)), *(repr(float(v)) for p in (s[0, 0], s[1, 0], s[0, 1], s[1, 1])
                                       for v in (p.real, p.imag)))
)";
  struct Expected {
    std::string path;
    double ohms;
    std::vector<std::pair<double, filtercalc::SParameters>> rows;  // at the entered edges
  };
  std::vector<Expected> expected;
  for (const ClientCase& c : clientCases()) {
    const JsonValue json = testing_support::parseJson(runDesign(c, {"--format", "json"}));
    // The simulation itself, in this process, for all four parameters.
    const auto design =
        testing_support::designInProcess(c.asked, (dir_ / "flda.c").string(), c.options);
    ASSERT_TRUE(design);
    const filtercalc::LadderCircuit& circuit = design->circuit;
    const std::vector<double> values = circuit.values();
    for (const auto& [from, to] : edgePairs(json)) {
      const fs::path file = dir_ / ("design" + std::to_string(expected.size()) + ".s2p");
      testing_support::writeFile(
          file, runDesign(c, {"--format", "touchstone", "--from", megahertz((*from)["hz"].number()),
                              "--to", megahertz((*to)["hz"].number()), "--points", "2"}));
      Expected e{file.string(), static_cast<double>(c.asked.ohms), {}};
      for (const JsonValue* edge : {from, to}) {
        const double hertz = (*edge)["hz"].number();
        e.rows.push_back({hertz, filtercalc::sParameters(circuit, values, hertz)});
        // And the program's own figure of the loss there.
        EXPECT_NEAR(-20 * std::log10(std::abs(e.rows.back().second.s21)),
                    (*edge)["exactLossDb"].number(), 1e-6)
            << c.asked.name;
      }
      expected.push_back(e);
    }
  }
  std::vector<std::string> paths;
  for (const Expected& e : expected) paths.push_back(e.path);
  const RunResult read = testing_support::runPython(kReader, paths, dir_, 120);
  ASSERT_EQ(read.exitStatus, 0) << read.err;

  std::istringstream lines(read.out);
  std::string line;
  const Expected* file = nullptr;
  size_t row = 0, files = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "FILE") {
      std::string path;
      double ohms = 0;
      words >> path >> ohms;
      file = &expected.at(files++);
      EXPECT_EQ(path, file->path);
      EXPECT_EQ(ohms, file->ohms);
      row = 0;
    } else if (tag == "ROW" && file != nullptr) {
      SCOPED_TRACE(file->path);
      ASSERT_LT(row, file->rows.size());
      const auto& [hertz, s] = file->rows[row++];
      double f = 0, v[8] = {};
      words >> f;
      for (double& x : v) words >> x;
      EXPECT_NEAR(f, hertz, hertz * 1e-8);
      const std::complex<double> read[] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
      const std::complex<double> simulated[] = {s.s11, s.s21, s.s12, s.s22};
      for (int p = 0; p < 4; ++p) {
        EXPECT_NEAR(std::abs(read[p] - simulated[p]), 0.0, 1e-6) << "S-parameter " << p;
      }
      EXPECT_NEAR(20 * std::log10(std::abs(read[1])), 20 * std::log10(std::abs(s.s21)),
                  kAgreementDb);
    }
  }
  EXPECT_EQ(files, expected.size());
}

}  // namespace
