// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/send_keys.h"

namespace tavo {

// The keysym a key stroke of the send-keys notation types; 0 for none. Keysyms are the same on X11
// and Wayland, so every keyboard backend looks its strokes up here. A character gets the keysym a
// keyboard layout has for it: the legacy one where there is one (the Polish "ł" is `lstroke`),
// the Unicode keysym only where there is none.
std::uint32_t keysymOfStroke(const KeyStroke& stroke);

// A letter that Caps Lock would turn into its other case.
bool isCasedLetter(std::uint32_t keysym);

}  // namespace tavo
