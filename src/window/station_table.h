// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace tavo {

// The station table held in the window's hidden grid: rows 1 to 4 (the TV program, the radio
// program, ...) of cells 0 to 6, the key sequence of each station; row 0 is unused.
using StationTable = std::array<std::array<std::string, 7>, 5>;
// The station ticks Check6(1) .. Check6(6): 1 where the scan selects the station; index 0 unused.
using StationTicks = std::array<int, 7>;

}  // namespace tavo
