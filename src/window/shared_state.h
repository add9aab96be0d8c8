// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace tavo {

// Run-long values that several features read and write. Flags are 16-bit: true -1, false 0.
struct SharedState {
  std::int16_t stopflag = 0;
  std::int16_t scanmode = 0;
  std::int16_t mutedflag = 0;
  std::int16_t dimphase = 0;
  std::int16_t playphase = 0;
  std::int16_t declined = 0;
  // The Setup choice of what a dim lowers: 0 the master volume, 1 only the programs Tavo drives.
  std::int16_t dimprograms = 0;
  std::string wamppath, tvpath, radiopath, playerpath;
  std::string skey1, skey2;
};

}  // namespace tavo
