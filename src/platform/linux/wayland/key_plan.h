// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/linux/wayland/compositor_keymap.h"
#include "platform/linux/wayland/native_keyboard.h"

namespace tavo {

// A key code pressed or released, as a compositor that takes only key codes is sent it.
struct KeyEvent {
  std::uint32_t keycode;  // evdev
  bool pressed;
  bool operator==(const KeyEvent&) const = default;
};

// A press typed through the keymap a compositor applies: NumLock switched for a key that needs
// it, Caps Lock switched off for a letter, AltGr and the modifiers held around the key; then
// everything let go and the locks switched back. A stroke leaves no key held and the locks as it
// found them, so that typing may stop between any two.
using KeyStrokeEvents = std::vector<KeyEvent>;

// The strokes of the presses, given the lock states; nothing when a keysym has no key in the
// keymap, or when a key needs NumLock and its state is not known (the key could come out as
// another one).
std::optional<std::vector<KeyStrokeEvents>> planKeys(
    const CompositorKeymap& keymap, const std::vector<NativeKeyboard::Press>& presses,
    std::optional<bool> numLock, std::optional<bool> capsLock);

}  // namespace tavo
