// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavo {

class Dialogs;

// The answers a user gets for a volume field that does not hold a number.
inline constexpr const char* kDimMinutesNotANumber =
    "\"dim ad [min]\" must be a number of minutes, such as 2 or 2.5.";
inline constexpr const char* kDimLevelNotANumber =
    "\"to level [%]\" must be a whole-number percent, such as 5.";

// "to level [%]" as a whole percent, halves to even; nothing when the text is not a number.
std::optional<std::int16_t> dimLevel(const std::string& text);

// Tells the user why a volume feature did not start.
void showFieldMessage(Dialogs& dialogs, const char* text);

}  // namespace tavo
