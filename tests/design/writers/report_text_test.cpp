// The texts the output formats share, where they decide what a reader sees.
#include "design/writers/report_text.h"

#include <gtest/gtest.h>

namespace {

using filtercalc::rippleText;

// A ripple keeps two decimals where they hold it, the table's four as
// floats among them, and shows its digits where two decimals would make
// "0.00" or "0.01" of it.
TEST(ReportText, ARippleShowsTheDigitsThatHoldIt) {
  const struct {
    double db;
    const char* text;
  } cases[] = {
      {0.1f, "0.10"},   {0.05f, "0.05"},         {0.5f, "0.50"},
      {1.0f, "1.00"},   {3.0, "3.00"},           {0.25, "0.25"},
      {0.001, "0.001"}, {0.004, "0.004"},        {0.00548572317, "0.005486"},
      {0.123, "0.123"}, {0.101856379, "0.1019"},
  };
  for (const auto& c : cases) EXPECT_EQ(rippleText(c.db), c.text) << c.db;
}

}  // namespace
