// Bad parts lists, run as a user runs filtercalc-design: each is one line on
// standard error naming the file, the line and what is wrong, status 1, and
// nothing written (neither --output nor --plot).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/design_runs.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::joined;
using testing_support::RunResult;

const std::vector<std::string> kVhfLowPass = {"lpf",      "--synthesise", "--impedance",   "50",
                                              "--ripple", "0.1",          "--attenuation", "40",
                                              "--pass",   "150",          "--stop",        "250"};

constexpr char kHeader[] = "type,value,tolerance,q,q_at_mhz\n";
constexpr char kGood[] = "L,68n,5,45,100\nC,22p,2,600,100\n";

struct BadList {
  const char* why;
  std::string text;   // the list's bytes, written to parts.csv
  std::string error;  // after "filtercalc-design: error: "
};

TEST(PartsListErrors, EachIsOneLineNamingTheFileAndTheLine) {
  const std::string h = kHeader;
  const BadList cases[] = {
      {"an empty file", "",
       "parts.csv: no header line naming the columns (type,value,tolerance,q,q_at_mhz,...)"},
      {"no part", "# only a comment\n" + h, "parts.csv: lists no part"},
      {"an unknown column", "type,value,tolerance,q,q_at_mhz,colour\n",
       "parts.csv, line 1: unknown column 'colour' (the columns are type, value, tolerance, q, "
       "q_at_mhz, srf_mhz, name, min and max)"},
      {"a missing column", "type,value,tolerance,q\n", "parts.csv, line 1: no column q_at_mhz"},
      {"a column twice", "type,value,tolerance,q,q_at_mhz,Q\n",
       "parts.csv, line 1: the column q is named twice"},
      {"too few fields", h + kGood + "C,22p,2,600\n",
       "parts.csv, line 4: 4 fields where the header names 5"},
      {"an unknown type", h + "R,50,1,100,100\n" + kGood,
       "parts.csv, line 2: unknown type 'R' (L or C)"},
      {"a negative value", h + kGood + "C,-22p,2,600,100\n",
       "parts.csv, line 4: value '-22p': the value must be above 0"},
      {"a value that is none", h + kGood + "L,68 nH,5,45,100\n",
       "parts.csv, line 4: value '68 nH': not a value in henries (such as 4.7n, 12p, 1.5e-6) nor "
       "a series E6 to E192"},
      {"a negative tolerance", h + kGood + "C,22p,-2,600,100\n",
       "parts.csv, line 4: tolerance '-2': must lie from 0 to 50 %"},
      {"a Q of 0", h + kGood + "L,68n,5,0,100\n",
       "parts.csv, line 4: q '0': the quality factor must be above 0"},
      {"a series without its range", h + kGood + "C,E12,2,600,100\n",
       "parts.csv, line 4: a series row needs its min"},
      {"an unclosed quote", "type,value,tolerance,q,q_at_mhz,name\nL,68n,5,45,100,\"coil\n",
       "parts.csv, line 2: a quoted field is not closed"},
      {"no inductor", h + "C,22p,2,600,100\n",
       "parts.csv: lists no inductor, and the design needs inductors (L2)"},
  };
  for (const BadList& c : cases) {
    SCOPED_TRACE(c.why);
    testing_support::TemporaryDirectory dir;
    testing_support::writeFile(dir.path() / "parts.csv", c.text);
    const RunResult result = testing_support::runDesign(
        joined(kVhfLowPass, {"--parts", "parts.csv", "--output", "out.txt", "--plot", "plot.svg"}),
        dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "filtercalc-design: error: " + c.error + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(testing_support::fileNamesIn(dir.path()), std::vector<std::string>{"parts.csv"});
  }
}

TEST(PartsListErrors, AListThatCannotBeRead) {
  testing_support::TemporaryDirectory dir;
  std::filesystem::create_directory(dir.path() / "a-directory.csv");
  for (const auto& [name, why] : {std::pair{"missing.csv", "No such file or directory"},
                                  std::pair{"a-directory.csv", "Is a directory"}}) {
    SCOPED_TRACE(name);
    const RunResult result = testing_support::runDesign(
        joined(kVhfLowPass, {"--parts", name, "--output", "out.txt"}), dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              std::string("filtercalc-design: error: ") + name + ": cannot be read: " + why + "\n");
  }
  EXPECT_EQ(testing_support::fileNamesIn(dir.path()), std::vector<std::string>{"a-directory.csv"});
}

}  // namespace
