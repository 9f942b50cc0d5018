#include "foundation/fixed_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace ledgora {
namespace {

// Exact binary ties go away from zero; values just below a half (in
// binary) go down; the sign is the sign bit's.
TEST(FixedText, RoundsTheExactBinaryValueHalfAwayFromZero) {
  struct TCase {
    double value;
    int decimals;
    const char* text;
  };
  const TCase cases[] = {
      {0.125, 2, "0.13"},
      {0.625, 2, "0.63"},
      {-0.625, 2, "-0.63"},
      {2.5, 0, "3"},
      {0.5, 0, "1"},
      {-1.5, 0, "-2"},
      {99.995, 2, "100.00"},
      {9.5, 0, "10"},
      {0.0625, 3, "0.063"},
      {2.675, 2, "2.67"},
      {1.005, 2, "1.00"},
      {0.135, 2, "0.14"},
      {-0.001, 2, "-0.00"},
      {-0.0, 2, "-0.00"},
      {0.0, 0, "0"},
      {1234.5, -3, "1235"},
      {0.1, 25, "0.1000000000000000055511151"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FixedText(c.value, c.decimals), c.text) << c.value << ' ' << c.decimals;
  }
  EXPECT_EQ(FixedAbsText(-0.625, 2), "0.63");
  EXPECT_EQ(FixedText(std::numeric_limits<double>::quiet_NaN(), 2), "nan");
  EXPECT_EQ(FixedText(-std::numeric_limits<double>::infinity(), 2), "-inf");
}

}  // namespace
}  // namespace ledgora
