#include "window/numbers.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(Numbers, LenientTakesTheLeadingNumberAndStrictTheWholeText) {
  struct Case {
    const char* text;
    double lenient;
    std::optional<double> strict;
  };
  const Case cases[] = {
      {"5", 5, 5},
      {" 0.5 ", 0.5, 0.5},
      {"-3", -3, -3},
      {"12abc", 12, std::nullopt},
      {"abc", 0, std::nullopt},
      {"", 0, std::nullopt},
      {".5", 0.5, 0.5},
      {"1e3", 1000, 1000},
      {"+", 0, std::nullopt},
      {"1.5.2", 1.5, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.lenient) << c.text;
    EXPECT_EQ(strictNumber(c.text), c.strict) << c.text;
  }
  EXPECT_GT(leadingNumber("1e999"), 1e300) << "too large is held at the largest, not 0";
  EXPECT_EQ(strictNumber("1e999"), std::nullopt);
}

TEST(Numbers, RoundingGoesHalvesToEvenAndHoldsTheSixteenBitRange) {
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-0.5), 0);
  EXPECT_EQ(toInt16Nearest(40000), 32767);
  EXPECT_EQ(toInt16Nearest(-40000), -32768);
  EXPECT_EQ(toInt16Nearest(1e300), 32767);
  EXPECT_EQ(toInt16Nearest(7.5), 8);
}

}  // namespace
}  // namespace tavo
