// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime.h"

namespace tavo {

// The shortest general form of a number: no thousands separator, no leading zeros, a decimal
// part only when the value has one, up to 15 significant digits ("31", "30.5", "1E+15").
std::string generalNumber(double value);

// The clock time of `minutes` as the desktop writes the date-time value of that many minutes
// after the epoch of 30 December 1899: the time alone while the date part is zero, the date alone
// at whole days, else both. Empty for a value beyond the calendar's years 100 to 9999.
std::string clockTime(Runtime& runtime, double minutes);

}  // namespace tavo
