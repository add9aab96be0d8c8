// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavo {

// Both conversions read decimal numbers the same in every locale, with a point or a comma before
// the decimals ("2.5" and "2,5" are both 2.5); there are no thousands separators.

// Lenient conversion: the number the text starts with (after blanks); 0 when there is none.
double leadingNumber(const std::string& text);

// Strict conversion: the whole text, blanks at the ends aside, must be a decimal number.
std::optional<double> strictNumber(const std::string& text);

// Nearest whole number, halves going to the even neighbour.
double roundHalfEven(double value);

// Nearest whole number held at the ends of the 16-bit range.
std::int16_t toInt16Nearest(double value);

}  // namespace tavo
