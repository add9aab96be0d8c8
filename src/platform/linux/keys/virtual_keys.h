// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tavo {

// The keysym a virtual-key code of the key press stands for (the keypad digits are keypad keys);
// 0 for a code without one.
std::uint32_t keysymOfVirtualKey(int virtualKey);

}  // namespace tavo
