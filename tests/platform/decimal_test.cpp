// Numbers of the command line, the script driver and the art folders' names: only plain decimals pass.
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace bg {
namespace {

TEST(Decimal, ReadsPlainDecimalsOnly) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"3", true, 3},
      {"-12.5", true, -12.5},
      {"0.25", true, 0.25},
      {"1e3", true, 1000},
      {"2.", true, 2},
      {".5", true, 0.5},
      {"1e-2", true, 0.01},
      // What strtod alone would take: space, a leading '+', hexadecimal, infinity and NaN.
      {" 1", false, 0},
      {"1 ", false, 0},
      {"+1", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      // Not whole numbers.
      {"", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"1e", false, 0},
      {"1.2.3", false, 0},
      {"2x", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(parseDecimal(c.text, &v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << "'" << c.text << "'";
    } else {
      EXPECT_EQ(v, -99) << "'" << c.text << "' changed the output";
    }
  }
}

TEST(Decimal, WritesTheShortestTextThatReadsBack) {
  EXPECT_EQ(decimalText(2), "2");
  EXPECT_EQ(decimalText(1.5), "1.5");
  EXPECT_EQ(decimalText(0.25), "0.25");
  for (double v : {2.0, 1.5, 0.1, 3.0 / 7}) {
    double back = 0;
    ASSERT_TRUE(parseDecimal(decimalText(v), &back)) << decimalText(v);
    EXPECT_NEAR(back, v, 1e-14);
  }
}

}  // namespace
}  // namespace bg
