// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// The keymap of Tavo's virtual keyboard: one key per keysym, on a single level, so that a keypad
// digit is a keypad digit whatever the lock state; only the letters have a second, shifted level,
// so that Shift with a letter gives its capital as on a real keyboard. Shift, Control and Alt are
// keys of their own and the only modifiers.
class VirtualKeyboardKeymap {
 public:
  // Modifier masks of the modifiers request: the real modifiers Shift, Control and Mod1.
  static constexpr std::uint32_t kShiftMask = 1u << 0;
  static constexpr std::uint32_t kControlMask = 1u << 2;
  static constexpr std::uint32_t kAltMask = 1u << 3;

  // The keys every send-keys text and key press needs: modifiers, keypad, named keys, ASCII.
  VirtualKeyboardKeymap();

  struct Key {
    std::uint32_t keycode;  // as wl_keyboard sends it: evdev, 8 below the XKB keycode
    bool shift;             // the keysym is on the shifted level
  };
  // The key that types the keysym; nothing when the keymap has none.
  std::optional<Key> keyOf(std::uint32_t keysym) const;
  // Makes room for keysyms the keymap lacks; true when the keymap changed and must be sent again.
  // Where they do not all fit beside the earlier additions, those are dropped first.
  bool include(const std::vector<std::uint32_t>& keysyms);
  // XKB text format, as the keymap request takes it.
  std::string text() const;

  std::size_t size() const { return keysyms_.size(); }
  static constexpr std::size_t kCapacity = 255 - 8;  // XKB keycodes 9..255

 private:
  // Keysym i sits on XKB keycode i + 9; a lower-case letter has its capital above it.
  std::vector<std::uint32_t> keysyms_;
  std::size_t baseSize_ = 0;
};

}  // namespace tavo
