// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tavo {

// A colour as the screen shows it, 0 to 255 a channel.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour of the controls' 0xBBGGRR form.
Rgb rgbOfBgr(std::uint32_t bgr);

// How far apart two colours are for the eye: the ratio of their relative luminances (each plus
// 0.05), from 1 (the same) to 21 (black and white). Text wants 4.5 against its background, a focus
// frame or another mark 3.
double contrastRatio(Rgb a, Rgb b);

// `colour`, made lighter or darker towards white or black, until it reaches `ratio` against
// `other`: unchanged when it already does; white or black when even they fall short.
Rgb withContrast(Rgb colour, Rgb other, double ratio);

}  // namespace tavo
