// filtercalc-design's Touchstone file where the loss is high: steep designs
// of every kind, 100 to 780 dB deep in their stop bands, written by the
// real program and read back by scikit-rf. At every point the file must
// describe the passive, reciprocal network a ladder is: S12 equal to S21, no
// magnitude above 0 dB, and for lossless parts |S11|² + |S21|² = 1. Its S21
// must be the one the tests' own simulation of the ladder (from the JSON,
// in long double, tests/support/json_ladder.h) finds at the frequency the
// file names, read back: beside a loss pole a frequency rounded to nine
// digits moves the loss in its fourth digit. The resistances of the option
// line and of the comment must read back as the ones entered.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/json_ladder.h"
#include "tests/support/json_reader.h"
#include "tests/support/python_tools.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::joined;
using testing_support::JsonValue;
using testing_support::RunResult;

struct SteepCase {
  const char* name;
  std::vector<std::string> arguments;  // the design, without --format
  std::vector<std::string> sweep;      // --from, --to, --points, or none for the default
  bool lossless;
};

// The first three reproduce faults of an earlier writer: S12 off by up to
// 72 dB (once "-400"), S12 at +414 dB where S21 is -783.9 dB, and a loss
// 1e-3 dB off at a frequency 1.6 Hz from a loss pole.
const std::vector<SteepCase>& steepCases() {
  static const std::vector<SteepCase> cases = {
      {"LPF, Chebyshev, dual, into another load",
       {"lpf", "--synthesise", "--impedance", "17.36", "--ripple", "0.00548572317", "--attenuation",
        "106.731612", "--pass", "79.1383669", "--stop", "122.467163", "--approximation",
        "chebyshev", "--dual", "--load", "8.595"},
       {"--from", "160", "--to", "240", "--points", "5"},
       true},
      {"BRF, Butterworth, 1.31 ohm, down to -783.9 dB",
       {"brf", "--synthesise", "--impedance", "1.31", "--ripple", "0.101856379", "--attenuation",
        "73.2281166", "--pass", "94.4289593,95.8325454", "--stop", "94.7353879,95.437355",
        "--approximation", "butterworth"},
       {},
       true},
      {"BRF, elliptic, a point 1.6 Hz from a loss pole",
       {"brf", "--synthesise", "--impedance", "9037.0", "--ripple", "0.327589972", "--attenuation",
        "54.172196", "--pass", "0.831854717,0.840291778", "--stop", "0.833531213,0.837110098",
        "--load", "35730.0"},
       {},
       true},
      {"LPF, elliptic, order 21, resistances of 13 and 13 digits",
       {"lpf", "--synthesise", "--impedance", "50.00000000001", "--ripple", "0.01", "--attenuation",
        "160", "--pass", "10", "--stop", "11", "--load", "200.0000000003"},
       {},
       true},
      {"HPF, Legendre, 120 dB",
       {"hpf", "--synthesise", "--impedance", "75", "--ripple", "0.5", "--attenuation", "120",
        "--pass", "10", "--stop", "5", "--approximation", "legendre"},
       {"--from", "0.1", "--to", "20", "--points", "201"},
       true},
      {"BPF, inverse Chebyshev, 120 dB",
       {"bpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "120",
        "--pass", "9.5,10.5", "--stop", "9,11", "--approximation", "inverse-chebyshev"},
       {},
       true},
      {"LPF, elliptic, 140 dB, parts with a finite Q",
       {"lpf", "--synthesise", "--impedance", "50", "--ripple", "0.1", "--attenuation", "140",
        "--pass", "10", "--stop", "13", "--q-inductor", "150", "--q-capacitor", "800"},
       {},
       false},
  };
  return cases;
}

// The value of an option in a command line.
std::string optionValue(const std::vector<std::string>& arguments, const std::string& name) {
  for (size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == name) return arguments[i + 1];
  }
  return "";
}

double readDouble(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  EXPECT_TRUE(end != text.c_str() && *end == '\0') << "not a number: " << text;
  return value;
}

// A data line of the file, as written.
struct DataLine {
  std::string megahertz;     // the frequency's text
  double db[4], degrees[4];  // S11, S21, S12, S22
};

std::vector<DataLine> dataLines(const std::string& file) {
  std::vector<DataLine> lines;
  std::istringstream text(file);
  std::string line;
  while (std::getline(text, line)) {
    if (line.empty() || line[0] == '!' || line[0] == '#') continue;
    std::istringstream words(line);
    DataLine d;
    words >> d.megahertz;
    for (int p = 0; p < 4; ++p) words >> d.db[p] >> d.degrees[p];
    EXPECT_TRUE(words && (words >> std::ws).eof()) << line;
    lines.push_back(d);
  }
  return lines;
}

class DesignTouchstone : public testing::Test {
 protected:
  std::string design(const SteepCase& c, const std::vector<std::string>& more) {
    const RunResult result = testing_support::runDesign(joined(c.arguments, more), dir_.path());
    EXPECT_EQ(result.exitStatus, 0) << c.name << ": " << result.err;
    return result.out;
  }
  std::string touchstone(const SteepCase& c) {
    return design(c, joined({"--format", "touchstone"}, c.sweep));
  }
  testing_support::TemporaryDirectory dir_;
};

// scikit-rf's S-parameters of every file, point by point: S12 is S21 to
// the bit (the same text), no magnitude exceeds 1, and a lossless ladder
// reflects what it does not pass. Its reference resistance is the one
// entered, to the bit.
TEST_F(DesignTouchstone, PassiveAndReciprocalWhereTheLossIsHigh) {
  if (!testing_support::pythonImports("skrf")) GTEST_SKIP() << testing_support::kScikitRfMissing;
  const char* const kReader = R"(
import sys, skrf
for path in sys.argv[1:]:
    network = skrf.Network(path)
    print("FILE", path, repr(float(network.z0[0, 0].real)), repr(float(network.z0[0, 1].real)))
    for f, s in zip(network.f, network.s):
        print("ROW", repr(float(f)), *(repr(float(v)) for p in (s[0, 0], s[1, 0], s[0, 1], s[1, 1])
                                       for v in (p.real, p.imag)))
)";
  std::vector<std::string> paths;
  std::vector<std::vector<DataLine>> written;
  for (const SteepCase& c : steepCases()) {
    const fs::path file = dir_.path() / ("steep" + std::to_string(paths.size()) + ".s2p");
    const std::string text = touchstone(c);
    testing_support::writeFile(file, text);
    paths.push_back(file.string());
    written.push_back(dataLines(text));
  }
  const RunResult read = testing_support::runPython(kReader, paths, dir_.path(), 120);
  ASSERT_EQ(read.exitStatus, 0) << read.err;

  std::istringstream lines(read.out);
  std::string line;
  const SteepCase* c = nullptr;
  size_t file = 0, row = 0;
  double largestExcess = 0.0;  // how far |S11|² + |S21|² strays from 1, lossless
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "FILE") {
      if (c != nullptr) {
        EXPECT_EQ(row, written[file - 1].size()) << c->name;
      }
      std::string path;
      double port1 = 0, port2 = 0;
      words >> path >> port1 >> port2;
      ASSERT_LT(file, paths.size());
      EXPECT_EQ(path, paths[file]);
      c = &steepCases()[file++];
      const double ohms = readDouble(optionValue(c->arguments, "--impedance"));
      EXPECT_EQ(port1, ohms) << c->name;
      EXPECT_EQ(port2, ohms) << c->name;
      row = 0;
    } else if (tag == "ROW" && c != nullptr) {
      SCOPED_TRACE(c->name);
      const std::vector<DataLine>& rows = written[file - 1];
      ASSERT_LT(row, rows.size());
      const DataLine& text = rows[row++];
      SCOPED_TRACE(text.megahertz + " MHz");
      double hertz = 0, v[8] = {};
      words >> hertz;
      for (double& x : v) words >> x;
      ASSERT_TRUE(words) << line;
      EXPECT_EQ(hertz, readDouble(text.megahertz) * 1e6);
      const std::complex<double> s11(v[0], v[1]), s21(v[2], v[3]), s12(v[4], v[5]), s22(v[6], v[7]);
      EXPECT_EQ(text.db[2], text.db[1]);
      EXPECT_EQ(text.degrees[2], text.degrees[1]);
      EXPECT_EQ(s12, s21);
      for (int p = 0; p < 4; ++p) EXPECT_LE(text.db[p], 0.0) << "S-parameter " << p;
      for (const auto& s : {s11, s21, s22}) EXPECT_LE(std::abs(s), 1.0);
      const double balance = std::norm(s11) + std::norm(s21);
      if (c->lossless) {
        // To what the nine digits of each dB value carry: a dB value off
        // by δ moves |S|² by the fraction δ ln(10) / 10.
        const auto printing = [](double db, std::complex<double> s) {
          const double halfDigit =
              db == 0.0 ? 0.0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(db))) - 8);
          return std::norm(s) * halfDigit * std::log(10.0) / 10.0;
        };
        EXPECT_NEAR(balance, 1.0, printing(text.db[0], s11) + printing(text.db[1], s21) + 1e-15);
        EXPECT_NEAR(std::norm(s22), std::norm(s11),
                    printing(text.db[0], s11) + printing(text.db[3], s22) + 1e-15);
        largestExcess = std::max(largestExcess, std::fabs(balance - 1.0));
      } else {
        // The parts absorb what is neither passed nor reflected.
        EXPECT_LT(balance, 1.0);
      }
    }
  }
  EXPECT_EQ(file, paths.size());
  if (c != nullptr) {
    EXPECT_EQ(row, written[file - 1].size()) << c->name;
  }
  RecordProperty("largest |S11|^2 + |S21|^2 - 1", std::to_string(largestExcess));
}

// Each frequency the file names, read back, is where its S-parameters were
// taken: the tests' own simulation of the ladder at that frequency, with
// both ports referred to the source's resistance as in the file, gives the
// file's S21 (to its nine digits, and to 1e-6 dB where these are finer).
// A given sweep's ends read back as given; the load of the comment line as
// entered.
TEST_F(DesignTouchstone, FrequenciesAndResistancesReadBackExactly) {
  for (const SteepCase& c : steepCases()) {
    if (!c.lossless) continue;  // the tests' simulation takes lossless parts
    SCOPED_TRACE(c.name);
    const std::string file = touchstone(c);
    JsonValue json = testing_support::parseJson(design(c, {"--format", "json"}));
    JsonValue& terminations = json.members.at("terminations");
    terminations.members.at("load") = terminations.members.at("source");
    const testing_support::JsonLadder ladder(json, "value");

    const std::vector<DataLine> rows = dataLines(file);
    ASSERT_FALSE(rows.empty());
    double largestDifference = 0.0;
    for (const DataLine& row : rows) {
      const long double hertz = static_cast<long double>(readDouble(row.megahertz) * 1e6);
      const double own = static_cast<double>(ladder.lossDb(hertz));
      const double difference = std::fabs(-row.db[1] - own);
      largestDifference = std::max(largestDifference, difference);
      EXPECT_LE(difference, std::max(1e-6, 1e-9 * std::fabs(own)))
          << "at " << row.megahertz << " MHz the file says " << row.db[1] << " dB";
    }
    RecordProperty(c.name, std::to_string(largestDifference));
    if (!c.sweep.empty()) {
      EXPECT_EQ(readDouble(rows.front().megahertz), readDouble(optionValue(c.sweep, "--from")));
      EXPECT_EQ(readDouble(rows.back().megahertz), readDouble(optionValue(c.sweep, "--to")));
      EXPECT_EQ(rows.size(), std::stoul(optionValue(c.sweep, "--points")));
    }
    const std::string load = optionValue(c.arguments, "--load");
    std::smatch comment;
    if (!load.empty()) {
      ASSERT_TRUE(std::regex_search(file, comment, std::regex("the load is (\\S+) ohm"))) << file;
      EXPECT_EQ(readDouble(comment[1].str()), readDouble(load));
    }
    ASSERT_TRUE(std::regex_search(file, comment, std::regex("\n# MHz S DB R (\\S+)\n"))) << file;
    EXPECT_EQ(readDouble(comment[1].str()), readDouble(optionValue(c.arguments, "--impedance")));
  }
}

}  // namespace
