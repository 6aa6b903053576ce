// The calculator's table search against the stream-based reference: on
// tables with the forms that the block reader leaves to the stream or that
// lie on a block's edge, both must leave the same design record (every
// byte), print the same bytes and give the same result, whatever the demand.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/design_state.h"
#include "table/filter_table.h"
#include "table/table_numbers.h"
#include "tests/support/run_program.h"
#include "tests/support/scan_comparison.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using scan_comparison::ScanCall;

// What the search is asked for.
struct Demand {
  float ripple;
  int guarantee;
  float kRequired;
};

// The record that the demands below accept, as separate tokens, and a
// second one that a scan going on after a rejection can still find.
const std::vector<std::string> kRecord = {"0.5", "40",   "5",    "0.8",  "1.1", "2.1",
                                          "3.1", "4.1",  "5.1",  "6.1",  "7.1", "8.1",
                                          "9.1", "10.1", "11.1", "12.1", "13.1"};
constexpr char kLaterRecord[] =
    "\n0.5 45 3 0.9 1.2 2.2 3.2 4.2 5.2 6.2 7.2 8.2 9.2 10.2 11.2 12.2 13.2\n";

// Demands for which the record's ripple, attenuation and k pass, fail or
// lie at the edge; ripple 1 makes every token that reads as 1 a candidate.
const Demand kDemands[] = {
    {0.5f, 40, 0.8f}, {0.5f, 41, 0.8f}, {0.5f, 0, 0.475f}, {1.0f, 0, 0.475f}, {0.1f, 40, 1.0f},
};

class TableScanSameness : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "filtercalc-sameness-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  static void writeTable(const std::string& bytes) {
    std::ofstream("flda.c", std::ios::binary) << bytes;
  }

  // Both searches from the same design record, as the calculator calls them
  // and silently with two tolerances of k; every difference is a failure.
  static void expectSameScans(const Demand& demand, bool elementsBefore = false) {
    DesignState start{};
    start.kind = LPF;
    start.impedance = 50;
    start.rippleDb = demand.ripple;
    start.guaranteeAttenuation = demand.guarantee;
    start.kRequired = demand.kRequired;
    start.tableAttenuation = -1.0f;
    start.order = -1;
    start.tableK = -1.0f;
    if (elementsBefore) {
      for (float& c : start.C) c = 99.0f;
      for (float& w : start.w) w = 99.0f;
    }
    const ScanCall calls[] = {
        {true, nullptr, 0.0}, {false, "flda.c", kSearchKTolerance}, {false, "flda.c", 0.0}};
    for (const ScanCall& call : calls) {
      const auto calculator = scan_comparison::runCalculatorSearch(start, call);
      const auto reference = scan_comparison::runReferenceSearch(start, call);
      EXPECT_EQ(scan_comparison::differences(calculator, reference), "")
          << "ripple " << demand.ripple << ", guarantee " << demand.guarantee << ", kRequired "
          << demand.kRequired << (call.calculator ? ", as the calculator calls it" : ", silent")
          << ", tolerance " << call.kTolerance;
    }
  }

  static void expectSameScansForAllDemands(const std::string& table) {
    writeTable(table);
    for (const Demand& demand : kDemands) expectSameScans(demand);
  }

  fs::path previous_;
  fs::path dir_;
};

std::string recordWith(std::size_t position, const std::string& token) {
  std::string text;
  for (std::size_t i = 0; i < kRecord.size(); ++i) {
    if (i > 0) text += ' ';
    text += i == position ? token : kRecord[i];
  }
  return text;
}

// Forms that are not plain decimal numbers, and plain ones at the edges of
// the float and integer ranges, each with what the stream makes of it.
const char* const kRareTokens[] = {
    "+0.5",
    "+5",
    "+40",  // a leading '+'
    "+",
    "-",
    ".",
    "-.",
    "+.",
    "..",
    "-+5",
    "--5",  // signs and points without digits
    "0x1p-1",
    "0X1P-1",
    "0x.8p0",
    "0x1.4p5",
    "-0x1p-1",
    "0x5",
    "0x",
    "0xg",
    "0x1p",
    "0x.p1",
    "inf",
    "INF",
    "-inf",
    "+inf",
    "infinity",
    "InFiNiTy",
    "infi",
    "infinit",
    "infx",  // infinity
    "nan",
    "NaN",
    "-nan",
    "nan(123)",
    "nan(",
    "na",
    "n",  // not a number
    "1.5abc",
    "0.5x",
    "1e5x",
    "5x",
    "40dB",
    "0x1p3x",  // numbers glued to text
    "1e",
    "0.5e",
    "0.5E",
    "1e+",
    "1e-",
    "0.5e+",
    "0.5e-x",
    "40e",
    "5e1",
    "0.8e",  // exponent, no digits
    "1e5e5",
    "1..2",
    "1.2.3",
    "0.5.5",
    "5.0",
    "5.9",
    "5.",
    ".5",
    "-5",
    "-0",
    "-0.0",
    "00000.5",
    "1e-50",
    "-1e-50",
    "1e-40",
    "1.4e-45",
    "7e-46",
    "1e39",
    "3.4028235e38",
    "3.40282357e38",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775809",
    "99999999999999999999999",
    "abc",
    "e5",
    "E",
    "p",
    "\x80",
    "\xff",
    "\x1b",
    "0.5\x85",
    "\xa0"
    "5",
};

// Tokens with NUL bytes, which a C string cannot hold.
const std::string kNulTokens[] = {"\0"s,
                                  "5\0"s,
                                  "0.5\0"s,
                                  "\0"
                                  "5"s,
                                  "0.5\0 "s,
                                  "1e\0"s};

TEST_F(TableScanSameness, RareFormsInEveryPositionOfARecord) {
  std::vector<std::string> tokens(std::begin(kRareTokens), std::end(kRareTokens));
  tokens.insert(tokens.end(), std::begin(kNulTokens), std::end(kNulTokens));
  for (const std::string& token : tokens) {
    for (std::size_t position = 0; position < kRecord.size(); ++position) {
      SCOPED_TRACE("token \"" + token + "\" at position " + std::to_string(position));
      const std::string record = recordWith(position, token);
      expectSameScansForAllDemands(record + kLaterRecord);
      // The same at the very end of the file, with nothing after it.
      writeTable(record);
      expectSameScans(kDemands[0]);
      expectSameScans(kDemands[3], true);
    }
  }
}

TEST_F(TableScanSameness, SeparatorsOfEveryKind) {
  const std::string separators[] = {"\t",          "\r\n", "\v",   "\f",   "  \n\n ",
                                    "\n\r\v\f\t ", "\0"s,  "\x85", "\xa0", ","};
  for (const std::string& separator : separators) {
    SCOPED_TRACE("separator \"" + separator + "\"");
    std::string table;
    for (const std::string& token : kRecord) table += token + separator;
    expectSameScansForAllDemands(table);
    expectSameScansForAllDemands(separator + table + kLaterRecord);
  }
}

TEST_F(TableScanSameness, FilesThatEndEarlyOrHoldNothing) {
  const std::string tables[] = {"",
                                " ",
                                "\n\n",
                                "0.5",
                                "0.5 ",
                                "0.5 40",
                                "0.5 40 5",
                                "0.5 40 5 ",
                                "0.5 40 5 0.8",
                                "0.5 40 5 0.8 1.1 2.1",
                                "0.5 40 4 0.8 1 2 3 4 5 6 7 8 9",
                                "0.5 40 4 0.8 1 2 3 4 5 6 7 8 9 10",
                                "0.5 40 5 0.8 1 2 3 4 5 6 7 8 9 10 11 12",
                                "0.5 40 5 0.8 1 2 3 4 5 6 7 8 9 10 11 12 13"};
  for (const std::string& table : tables) {
    SCOPED_TRACE("table \"" + table + "\"");
    writeTable(table);
    for (const Demand& demand : kDemands) {
      expectSameScans(demand);
      expectSameScans(demand, true);
    }
  }
}

// Numbers around each ripple, written with few to many digits: the ripple
// itself, its neighbouring floats and the midpoints between them (which
// round to even), with and without a sign. Most are told apart from the
// ripple by their digits alone; those close to it must still read as the
// stream reads them.
TEST_F(TableScanSameness, NumbersAroundTheRipple) {
  const std::string rest = " 40 5 0.8 1.1 2.1 3.1 4.1 5.1 6.1 7.1 8.1 9.1 10.1 11.1 12.1 13.1";
  const float ripples[] = {0.05f, 0.1f, 0.5f, 1.0f, 0.0f, 1e-40f, 3.4028235e38f};
  for (const float ripple : ripples) {
    const double below = std::nextafter(ripple, -1.0f);
    const double above = std::nextafter(ripple, 2.0f * ripple + 1.0f);
    const double lowerMidpoint = (below + ripple) / 2;
    const double upperMidpoint = (ripple + above) / 2;
    std::vector<double> values = {below, above, lowerMidpoint, upperMidpoint,
                                  // just inside the midpoints: these read as the ripple
                                  std::nextafter(lowerMidpoint, upperMidpoint),
                                  std::nextafter(upperMidpoint, lowerMidpoint)};
    // Steps of an eighth of the distance to each neighbour, inside and out.
    for (const int eighths : {-9, -5, -4, -3, -1, 0, 1, 3, 4, 5, 9}) {
      values.push_back(ripple + (eighths < 0 ? ripple - below : above - ripple) * eighths / 8);
    }
    for (const double value : values) {
      for (const int digits : {1, 7, 8, 9, 10, 17, 18, 19, 25}) {
        for (const char* format : {"%.*f", "%.*g", digits == 9 ? "%.*e" : "%.*g"}) {
          char text[128];
          std::snprintf(text, sizeof text, format, digits, value);
          SCOPED_TRACE("ripple " + std::to_string(ripple) + ", token " + text);
          // Each alone, since the first record that matches would hide the
          // rest, and after another number, since the first number of a
          // file is read before the block holds it.
          writeTable("7 "s + text + rest);
          expectSameScans({ripple, 40, 0.8f});
          writeTable("7 -"s + text + rest);
          expectSameScans({ripple, 40, 0.8f});
        }
      }
    }
  }
}

// Tokens placed across the end of the first block, shifted a byte at a
// time, after padding of numbers that no demand takes as a ripple.
TEST_F(TableScanSameness, TokensAcrossTheEdgeOfABlock) {
  const std::string padding = "7.25 ";
  const std::string tokens[] = {"0.5",    "40",          "1.25e-3",    "-",   "+5",
                                "1e",     "1e+",         "0x1p-1",     "inf", "5.0",
                                "1.5abc", "           ", "-2147483649"};
  for (const std::string& token : tokens) {
    for (int shift = -4; shift <= 4; ++shift) {
      SCOPED_TRACE("token \"" + token + "\" shifted by " + std::to_string(shift));
      const std::size_t before = TableNumbers::kBlockSize - token.size() / 2 + shift;
      std::string table;
      while (table.size() + padding.size() < before) table += padding;
      table.append(before - table.size(), ' ');
      // The token as ripple and, in the record after it, as the order.
      table +=
          token + " 40 5 0.8 1 2 3 4 5 6 7 8 9 10 11 12 13 0.5 40 " + token + " 0.8" + kLaterRecord;
      writeTable(table);
      expectSameScans(kDemands[0]);
      expectSameScans(kDemands[3]);
    }
  }
}

// Tokens longer than a block, and white space of several blocks.
TEST_F(TableScanSameness, TokensLongerThanABlock) {
  const std::size_t longer = TableNumbers::kBlockSize + 1000;
  const std::string zeros(longer, '0');
  const std::string ones(longer, '1');
  const std::string tokens[] = {zeros + "0.5",
                                "0.5" + zeros + "1",
                                "0." + zeros + "5",
                                ones,
                                "-" + zeros + "5",
                                zeros + "5.0",
                                "+" + zeros + "40",
                                "1e" + zeros + "1",
                                "1e-" + zeros + "1",
                                zeros + "x",
                                std::string(longer, 'x'),
                                std::string(3 * TableNumbers::kBlockSize, ' ') + "0.5"};
  for (const std::string& token : tokens) {
    for (const std::size_t position : {0u, 2u, 3u, 4u}) {
      SCOPED_TRACE("token of " + std::to_string(token.size()) + " bytes \"" + token.substr(0, 8) +
                   "...\" at position " + std::to_string(position));
      writeTable(recordWith(position, token) + kLaterRecord);
      expectSameScans(kDemands[0]);
      expectSameScans(kDemands[2]);
    }
  }
}

TEST_F(TableScanSameness, FilesThatAreNoTables) {
  expectSameScans(kDemands[0]);  // no file at all
  fs::create_directory("flda.c");
  expectSameScans(kDemands[0]);
  fs::remove("flda.c");
  ASSERT_EQ(mkfifo("flda.c", 0600), 0);  // opening it must not wait for a writer
  expectSameScans(kDemands[0]);
  fs::remove("flda.c");
  fs::create_symlink("/dev/null", "flda.c");
  expectSameScans(kDemands[0]);
}

// Queries of the whole range against the shipped table, which the scan
// reads up to several blocks deep.
TEST_F(TableScanSameness, ShippedTableQueries) {
  const auto shipped = testing_support::shippedTable();
  if (!shipped) GTEST_SKIP() << "this build has no generated table";
  writeTable(*shipped);
  for (const float ripple : {0.05f, 0.1f, 0.5f, 1.0f}) {
    for (const int guarantee : {0, 40, 75, 120}) {
      for (const float kRequired : {0.475f, 0.7f, 10.0f / 12.0f, 0.99f, 1.1f}) {
        expectSameScans({ripple, guarantee, kRequired});
      }
    }
  }
}

}  // namespace
