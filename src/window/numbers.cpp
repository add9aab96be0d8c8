// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavo {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
// A point and a comma both mark the decimals: people type "2,5" where their language writes it so.
bool isDecimalMark(char c) { return c == '.' || c == ','; }

// Where the first significant digit of the unsigned number in [s, end) stands: above 0 for a
// number of at least 1, 0 or below for a fraction. Only for telling overflow from underflow.
long decimalExponent(const char* s, const char* end) {
  long position = 0;
  bool seenPoint = false, seenDigit = false;
  for (; s != end && *s != 'e' && *s != 'E'; ++s) {
    if (isDecimalMark(*s)) {
      seenPoint = true;
    } else if (!seenDigit && *s == '0') {
      if (seenPoint) --position;
    } else {
      seenDigit = true;
      if (!seenPoint) ++position;
    }
  }
  if (s == end) return position;
  const char* digits = s + 1 + (s[1] == '+');
  long exponent = 0;
  if (std::from_chars(digits, end, exponent).ec == std::errc::result_out_of_range)
    return *digits == '-' ? -1 : 1;
  return position + exponent;
}

// Length of the decimal number at `s`: sign, digits, point, digits, exponent. 0 when none.
std::size_t numberLength(const char* s) {
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (isDecimalMark(s[i])) {
    ++i;
    while (std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (s[i] == 'e' || s[i] == 'E') {
    std::size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') ++j;
    if (std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      i = j;
    }
  }
  return i;
}

// The number of `length` characters at `s`, read the same in every locale. A number too large
// for a double is held at the largest one, keeping its sign, and says so in `tooLarge`; one too
// small for it is 0.
double parse(const char* text, std::size_t length, bool& tooLarge) {
  // from_chars reads a point only; the number is copied with its mark made one.
  std::string number(text, length);
  std::replace(number.begin(), number.end(), ',', '.');
  const char* s = number.c_str();
  const char* end = s + number.size();
  if (s != end && *s == '+') ++s;
  tooLarge = false;
  double v = 0;
  if (std::from_chars(s, end, v).ec == std::errc::result_out_of_range) {
    const bool negative = *s == '-';
    tooLarge = decimalExponent(negative ? s + 1 : s, end) > 0;
    const double size = tooLarge ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -size : size;
  }
  return v;
}
}  // namespace

double leadingNumber(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  const char* s = text.c_str() + start;
  bool tooLarge;
  return parse(s, numberLength(s), tooLarge);
}

std::optional<double> strictNumber(const std::string& text) {
  std::size_t start = 0, end = text.size();
  while (start < end && isBlank(text[start])) ++start;
  while (end > start && isBlank(text[end - 1])) --end;
  const char* s = text.c_str() + start;
  const std::size_t length = numberLength(s);
  if (length == 0 || length != end - start) return std::nullopt;
  bool tooLarge;
  const double v = parse(s, length, tooLarge);
  if (tooLarge) return std::nullopt;
  return v;
}

double roundHalfEven(double value) {
  // From 2^52 up a double has no fractions: adding that much leaves the processor to round to
  // the nearest whole number, halves to even, as it does every sum. This is what the maths
  // library's nearbyint does too, but the call alone would make 64 KiB of it resident.
  constexpr double kNoFractions = 4503599627370496.0;
  if (!(std::fabs(value) < kNoFractions)) return value;  // already whole, infinite or NaN
  const double shift = std::copysign(kNoFractions, value);
  return std::copysign((value + shift) - shift, value);
}

std::int16_t toInt16Nearest(double value) {
  const double r = roundHalfEven(value);
  if (r >= std::numeric_limits<std::int16_t>::max())
    return std::numeric_limits<std::int16_t>::max();
  if (r <= std::numeric_limits<std::int16_t>::min())
    return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(r);
}

}  // namespace tavo
