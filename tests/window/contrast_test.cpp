// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contrast.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
const Rgb kPhaseBlue = rgbOfBgr(0xFF8080);

TEST(Contrast, RatiosOfKnownPairs) {
  EXPECT_EQ(kPhaseBlue, (Rgb{128, 128, 255}));
  EXPECT_NEAR(contrastRatio(kBlack, kWhite), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio(kWhite, kWhite), 1.0, 1e-9);
  EXPECT_NEAR(contrastRatio(kPhaseBlue, kBlack), 6.45, 0.01);
  EXPECT_NEAR(contrastRatio(kWhite, kPhaseBlue), 3.26, 0.01) << "white text on it falls short";
}

TEST(Contrast, AShadeIsFoundOnlyWhereTheRatioIsMissing) {
  struct Case {
    Rgb colour, other;
    double ratio;
  };
  const Case cases[] = {
      {kPhaseBlue, kBlack, 4.5},                   // already enough: unchanged
      {kPhaseBlue, Rgb{239, 240, 241}, 4.5},       // under light text of a dark palette: darker
      {Rgb{48, 140, 198}, Rgb{239, 239, 239}, 3},  // a focus frame on a light window
      {Rgb{176, 48, 32}, Rgb{42, 46, 50}, 4.5},    // red text on a dark window: lighter
      {Rgb{60, 60, 60}, Rgb{80, 80, 80}, 4.5},     // close to the other: away from it, or past it
  };
  for (const Case& c : cases) {
    const Rgb shade = withContrast(c.colour, c.other, c.ratio);
    EXPECT_GE(contrastRatio(shade, c.other), c.ratio);
    if (contrastRatio(c.colour, c.other) >= c.ratio) {
      EXPECT_EQ(shade, c.colour);
    }
    // Still the same hue: the channels keep their order.
    EXPECT_EQ(c.colour.blue >= c.colour.red, shade.blue >= shade.red);
  }
  const Rgb darker = withContrast(kPhaseBlue, Rgb{239, 240, 241}, 4.5);
  EXPECT_LT(contrastRatio(darker, Rgb{239, 240, 241}), 4.7) << "no darker than it needs";

  // Where neither end reaches the ratio, the end that comes closer.
  EXPECT_EQ(withContrast(Rgb{100, 100, 100}, Rgb{119, 119, 119}, 7), kBlack);
}

}  // namespace
}  // namespace tavo
