// A quantity as the schematic shows it: engineering notation with a few
// significant digits, the SI letter of the sheets' prefix and the unit.
#include "design/values/quantity_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using filtercalc::quantityText;

TEST(QuantityText, EngineeringNotationWithItsUnit) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* unit;
    int digits;
    const char* text;
  } cases[] = {
      {12.3e-9, "H", 3, "12.3 nH"},
      {4.7e-6, "H", 3, "4.7 uH"},  // micro as the sheets write it
      {1.2345e-7, "H", 3, "123 nH"},
      {100e-12, "F", 3, "100 pF"},  // the zeros of the mantissa's whole part stay
      {999.4e-9, "H", 3, "999 nH"},
      {999.7e-9, "H", 3, "1 uH"},  // rounded before the prefix is chosen
      {1e-6, "H", 3, "1 uH"},      // a power of 1000, whose float is just below it
      {1e-4, "H", 3, "100 uH"},
      {0.5, "H", 3, "500 mH"},
      {1200.0, "\u03A9", 4, "1.2 k\u03A9"},  // kilo as the SI letter k
      {50.0, "\u03A9", 4, "50 \u03A9"},
      {66.666666, "\u03A9", 4, "66.67 \u03A9"},
      {2.2e6, "Hz", 4, "2.2 MHz"},
      {-2.2e-9, "H", 3, "-2.2 nH"},
      {0.0, "F", 3, "0 F"},
      {infinity, "H", 3, "inf H"},
      {1e40, "F", 3, "1e+40 F"},  // beyond the prefixes
      {1e-31, "F", 3, "1e-31 F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quantityText(c.value, c.unit, c.digits), c.text) << c.value;
  }
}

}  // namespace
