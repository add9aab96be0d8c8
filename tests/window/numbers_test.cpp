// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "comma_locale.h"

namespace tavo {
namespace {

// Checks how typed text becomes a number and how numbers are rounded. Each NumberCase pairs a text
// with the result of the lenient reader, which gives 0 when no number leads, and of the strict
// one, which gives nullopt unless the whole text is a number. The same table runs in the C locale
// and under one with a decimal comma, so a dependence on the locale would show.
struct NumberCase {
  const char* text;
  double lenient;
  std::optional<double> strict;
};

const NumberCase kNumberCases[] = {
    {"5", 5, 5},
    {" 0.5 ", 0.5, 0.5},
    {"0.05", 0.05, 0.05},
    {"2.5", 2.5, 2.5},
    {"-3", -3, -3},
    {"+4.25", 4.25, 4.25},
    {"12abc", 12, std::nullopt},
    {"abc", 0, std::nullopt},
    {"", 0, std::nullopt},
    {".5", 0.5, 0.5},
    {"5.", 5, 5},
    {"1e3", 1000, 1000},
    {"1.5E-2", 0.015, 0.015},
    {"2e", 2, std::nullopt},
    {"+", 0, std::nullopt},
    {"1.5.2", 1.5, std::nullopt},
    // A comma marks the decimals as a point does, whatever the desktop's language.
    {"2,5", 2.5, 2.5},
    {" -0,25 ", -0.25, -0.25},
    {",5", 0.5, 0.5},
    {"5,", 5, 5},
    {"1,5e1", 15, 15},
    {"1,000", 1, 1},  // no thousands separator
    {"1,5.2", 1.5, std::nullopt},
    {"2,5 min", 2.5, std::nullopt},
    {"inf", 0, std::nullopt},
    {"nan", 0, std::nullopt},
    {"1e-400", 0, 0},  // too small for a double
    {"-1e-400", 0, 0},
    {"0.0000000000000000000000000001e-9999999999999999999999", 0, 0},
};

void expectNumbers(const char* where) {
  for (const NumberCase& c : kNumberCases) {
    EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.lenient) << c.text << " " << where;
    EXPECT_EQ(strictNumber(c.text), c.strict) << c.text << " " << where;
  }
  constexpr double kLargest = std::numeric_limits<double>::max();
  // Overflow splits the two readers: the lenient one holds the value at the largest double, the
  // strict one refuses it. Underflow, as in the table, is 0 for both.
  EXPECT_EQ(leadingNumber("1e999"), kLargest) << "too large is held at the largest, not 0";
  EXPECT_EQ(leadingNumber("-1e999"), -kLargest);
  EXPECT_EQ(leadingNumber("1e99999999999999999999"), kLargest);
  EXPECT_EQ(strictNumber("1e999"), std::nullopt);
  EXPECT_EQ(strictNumber("-1e999"), std::nullopt);
}

TEST(Numbers, LenientTakesTheLeadingNumberAndStrictTheWholeText) { expectNumbers("in C"); }

TEST(Numbers, ReadTheSameUnderACommaDecimalLocale) {
  CommaDecimalLocale german;
  // Without the locale in force the run would merely repeat the previous test and prove nothing.
  ASSERT_TRUE(german.active()) << "no de_DE.UTF-8: run the tests through scripts/test";
  expectNumbers("in de_DE.UTF-8");
}

TEST(Numbers, RoundingGoesHalvesToEvenAndHoldsTheSixteenBitRange) {
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-0.5), 0);
  // Signed zeros compare equal, so only signbit can tell that the result is -0.
  EXPECT_TRUE(std::signbit(roundHalfEven(-0.4)));
  // Here adding 0.5 and taking the floor can fail: 0.49999999999999994 + 0.5 already rounds to 1.
  // By default nearbyint sends halves to the even neighbour, which makes it the reference.
  for (const double v : {-2.5, -1.5, 0.49999999999999994, 1.4999999999999998, 4503599627370495.5,
                         -4503599627370497.0, 1e300, -0.0})
    EXPECT_EQ(roundHalfEven(v), std::nearbyint(v)) << v;
  EXPECT_EQ(toInt16Nearest(40000), 32767);
  EXPECT_EQ(toInt16Nearest(-40000), -32768);
  EXPECT_EQ(toInt16Nearest(1e300), 32767);
  EXPECT_EQ(toInt16Nearest(7.5), 8);
}

}  // namespace
}  // namespace tavo
