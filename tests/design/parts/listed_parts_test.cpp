// The parts list of --parts: its reader (the values as the sheets print
// them, series rows, quoting, the digest) and the rounding of a design's
// values to the nearest listed part or, with --combine, pair, against a
// small list whose nearest parts and pairs are worked out by hand below.
#include "design/parts/listed_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuit/part_parasitics.h"
#include "design/parts/parts_list_reader.h"
#include "design/parts/standard_values.h"

namespace {

using namespace filtercalc;

// Published SHA-256 test vectors (FIPS 180-2, appendix B.1, and the digest
// of the empty message).
TEST(PartsList, DigestIsSha256) {
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(PartsList, ReadsValuesAsTheSheetsPrintThemAndSeriesRows) {
  const std::string text =
      // A byte order mark, the header in another order and case, a comment.
      "\xEF\xBB\xBF Name , TYPE,value,tolerance,q,q_at_mhz,srf_mhz,min,max\r\n"
      "# a comment\n"
      "\n"
      "\"coil, 3 turns\",L,12.5n,10%,150,150,4000,,\n"
      "chip,l,2.2e-8,5,40,100,,,\n"
      "cap,C,4.7pF,2,600,100,9000,,\n"
      "\"say \"\"hi\"\"\",C,1.5u,0,300,1,,,\n"
      "drawer,C,E6,2,500,100,,10p,100p\n";
  const PartsListReading read = readPartsList(text, "list.csv");
  ASSERT_TRUE(read.list) << read.error;
  const PartsList& list = *read.list;
  EXPECT_EQ(list.name, "list.csv");
  EXPECT_EQ(list.sha256, sha256Hex(text));
  ASSERT_EQ(list.rows.size(), 5u);
  EXPECT_EQ(list.rows[0].line, 4);
  EXPECT_EQ(list.rows[0].name, "coil, 3 turns");
  EXPECT_EQ(list.rows[0].type, PartType::kInductor);
  EXPECT_EQ(list.rows[0].value, 12.5e-9);
  EXPECT_EQ(list.rows[0].tolerancePercent, 10);
  EXPECT_EQ(list.rows[0].qAtHertz, 150e6);
  EXPECT_EQ(*list.rows[0].srfHertz, 4000e6);
  EXPECT_EQ(list.rows[1].value, 2.2e-8);
  EXPECT_FALSE(list.rows[1].srfHertz);
  EXPECT_EQ(list.rows[2].value, 4.7e-12);
  EXPECT_EQ(list.rows[3].name, "say \"hi\"");
  EXPECT_EQ(list.rows[3].value, 1.5e-6);
  ASSERT_TRUE(list.rows[4].series);
  // 4.7 pF, 1.5 uF and E6 from 10 to 100 pF (10, 15, 22, 33, 47, 68, 100).
  EXPECT_EQ(partsOfType(list, PartType::kCapacitor).size(), 2 + 7u);
  // "u" and "µ" (either code point) are micro.
  EXPECT_EQ(listedValue("1.5\xC2\xB5H", PartType::kInductor), 1.5e-6);
  EXPECT_EQ(listedValue("1.5\xCE\xBC", PartType::kInductor), 1.5e-6);
  EXPECT_FALSE(listedValue("1.5e-6n", PartType::kInductor));
  EXPECT_FALSE(listedValue("1.5pF", PartType::kInductor));
}

// The list of the rounding cases:
//   capacitors 1.5, 8.2, 10, 15, 22 and 33 pF (5 %, 33 pF 1 %);
//   inductors 10 nH (10 %), 47 and 100 nH (5 %), and E6 from 1 to 10 uH (2 %).
constexpr char kList[] =
    "type,value,tolerance,q,q_at_mhz,name,min,max\n"
    "C,10p,5,500,100,c10,,\n"
    "C,15p,5,500,100,c15,,\n"
    "C,22p,5,500,100,c22,,\n"
    "C,33p,1,500,100,c33,,\n"
    "C,1.5p,5,500,100,c1p5,,\n"
    "C,8.2p,5,500,100,c8p2,,\n"
    "L,100n,5,50,100,l100,,\n"
    "L,47n,5,50,100,l47,,\n"
    "L,10n,10,50,100,l10,,\n"
    "L,E6,2,50,100,l-e6,1u,10u\n";

struct RoundingCase {
  const char* why;
  PartType type;
  double value;
  bool combine;
  double first;
  double second;  // 0: a single part
  bool parallel;
  const char* firstName;
};

TEST(PartsList, RoundsToTheNearestListedPartOrPair) {
  const PartsListReading read = readPartsList(kList, "cases.csv");
  ASSERT_TRUE(read.list) << read.error;
  const PartsList& list = *read.list;
  constexpr PartType C = PartType::kCapacitor, L = PartType::kInductor;
  const RoundingCase cases[] = {
      // ln(12/10) = 0.182 < ln(15/12) = 0.223.
      {"nearer the lower on a log scale", C, 12e-12, false, 10e-12, 0, false, "c10"},
      // The boundary of 10 and 15 is their geometric mean, 12.247 pF.
      {"above the geometric mean", C, 12.25e-12, false, 15e-12, 0, false, "c15"},
      {"below every part", C, 0.5e-12, false, 1.5e-12, 0, false, "c1p5"},
      {"above every part", C, 1e-9, false, 33e-12, 0, false, "c33"},
      // 10 || 8.2 = 18.2 exactly, where 22 pF is 21 % off.
      {"a pair side by side", C, 18.2e-12, true, 10e-12, 8.2e-12, true, "c10"},
      // 10 + 10 in series = 5 pF: the same part twice.
      {"the same part twice in series", C, 5e-12, true, 10e-12, 10e-12, false, "c10"},
      // 8.2 || 1.5 = 9.7 exactly, but 10 pF is within its 5 % (3.1 % off).
      {"no pair where the part is within its tolerance", C, 9.7e-12, true, 10e-12, 0, false, "c10"},
      // 33 pF is 1.5 % off, beyond its 1 %; a pair would have to land within
      // 0.5 % of 33.5 pF, and none does (33 || 1.5 = 34.5, 22 || 10 = 32,
      // and in series every pair is below 33).
      {"a pair not closer by more than the tolerance", C, 33.5e-12, true, 33e-12, 0, false, "c33"},
      // ln(68/47) = 0.369 < ln(100/68) = 0.386.
      {"an inductor", L, 68e-9, false, 47e-9, 0, false, "l47"},
      // 47 + 10 = 57 nH in series (0.176 off), the best of the pairs.
      {"inductors in series", L, 68e-9, true, 47e-9, 10e-9, false, "l47"},
      // 100 || 100 = 50 nH.
      {"inductors side by side", L, 50e-9, true, 100e-9, 100e-9, true, "l100"},
      // E6 between 2.2 and 3.3 uH: ln(3/2.2) = 0.310 > ln(3.3/3) = 0.095.
      {"a value of a series row", L, 3e-6, false, 3.3e-6, 0, false, "l-e6"},
      {"beyond a series row's range", L, 20e-6, false, 10e-6, 0, false, "l-e6"},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.why);
    const PartBuild b = nearestBuild(c.value, c.type, partsOfType(list, c.type), list, c.combine);
    EXPECT_DOUBLE_EQ(b.first.value, c.first);
    EXPECT_EQ(list.rows[static_cast<size_t>(b.first.row)].name, c.firstName);
    EXPECT_EQ(b.second.has_value(), c.second != 0);
    if (b.second) {
      EXPECT_DOUBLE_EQ(b.second->value, c.second);
      EXPECT_EQ(b.parallel, c.parallel);
      EXPECT_DOUBLE_EQ(b.value, combinedValue(c.type, c.first, c.second, c.parallel));
    } else {
      EXPECT_EQ(b.value, b.first.value);
    }
  }
}

// Tuning a pair of listed parts with their parasitics: the trimmed
// capacitor makes the whole pair resonate at its target.
TEST(PartsList, TuningTakesEachPairsParasiticsIn) {
  LadderCircuit c;
  c.nodeCount = 2;
  c.sourceOhms = c.loadOhms = 50;
  // A shunt Lp || Cp at node 1, the capacitor built of two side by side.
  c.parts = {{"Lp1", PartType::kInductor, 100e-9, 0}, {"Cp1", PartType::kCapacitor, 20e-12, 0}};
  c.branches = {
      {Placement::kShunt, 1, Network::inParallel({Network::ofPart(0), Network::ofPart(1)})}};
  c.resonators = {{0, 1, false, 100e6}};
  addSecondPart(c, 1, "Cp1b", 3e-12, true);
  addSelfResonance(c, 0, 1e9);
  addSelfResonance(c, 1, 3e9);
  addStrayCapacitance(c, 1, 2e-12);
  const std::vector<double> tuned = tunedToTargets(c, c.values());
  const double omega = 2 * M_PI * 100e6;
  // Everything at the node side by side: its susceptance vanishes at the target.
  double susceptance = 0;
  for (const Branch& branch : c.branches) {
    susceptance -= 1.0 / networkReactance(c, branch.network, tuned, omega);
  }
  EXPECT_NEAR(susceptance * 50, 0.0, 1e-12);
  EXPECT_NE(tuned[1], c.parts[1].value);
  for (size_t i = 2; i < tuned.size(); ++i)
    EXPECT_EQ(tuned[i], c.parts[i].value) << c.parts[i].label;
}

}  // namespace
