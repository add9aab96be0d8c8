// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contrast.h"

#include <cmath>

namespace tavo {

namespace {

// x to the power 2.4 for x in (0, 1]: x squared times the fifth root of x squared. Newton's
// method from 1 falls steadily onto the root and stops where a step no longer lowers it. The maths
// library's power function would do the same, but its code and tables alone make a third of a MiB
// resident in a window that calls nothing else of its kind.
double toThePowerTwoPointFour(double x) {
  const double square = x * x;
  double root = 1;
  for (double next; (next = (4 * root + square / (root * root * root * root)) / 5) < root;)
    root = next;
  return square * root;
}

double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : toThePowerTwoPointFour((c + 0.055) / 1.055);
}

double luminance(Rgb c) {
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

Rgb blend(Rgb from, Rgb to, double t) {
  const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

}  // namespace

Rgb rgbOfBgr(std::uint32_t bgr) {
  return {static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
          static_cast<int>((bgr >> 16) & 0xFF)};
}

double contrastRatio(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

Rgb withContrast(Rgb colour, Rgb other, double ratio) {
  if (contrastRatio(colour, other) >= ratio) return colour;
  const Rgb white{255, 255, 255}, black{0, 0, 0};
  // Away from the other colour first; the other way only when that end cannot reach the ratio.
  const Rgb away = luminance(colour) >= luminance(other) ? white : black;
  const Rgb back = away == white ? black : white;
  const Rgb end = contrastRatio(away, other) >= ratio ? away : back;
  if (contrastRatio(end, other) < ratio)
    return contrastRatio(away, other) >= contrastRatio(back, other) ? away : back;
  // The least change that reaches the ratio: contrast grows steadily on the way to the end.
  double low = 0, high = 1;
  for (int step = 0; step < 16; ++step) {
    const double middle = (low + high) / 2;
    (contrastRatio(blend(colour, end, middle), other) >= ratio ? high : low) = middle;
  }
  return blend(colour, end, high);
}

}  // namespace tavo
