// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace tavo {

// The keymap a compositor applies to the key codes it is sent, as its wl_keyboard gives it: says
// which key, with which of Shift, NumLock and AltGr in effect, types a keysym. A client that may
// only send key codes types through it.
class CompositorKeymap {
 public:
  // The keymap in XKB text format; an unreadable one has no keys.
  explicit CompositorKeymap(const std::string& text);
  ~CompositorKeymap();
  CompositorKeymap(CompositorKeymap&&) noexcept;
  CompositorKeymap& operator=(CompositorKeymap&&) noexcept;

  enum class NumLock { Any, On, Off };
  struct Key {
    std::uint32_t keycode;  // evdev, 8 below the XKB keycode
    bool shift;             // Shift must be held
    NumLock numLock;        // the NumLock state the key needs
    bool level3 = false;    // AltGr must be held, as for "@" on a German keyboard
    bool operator==(const Key&) const = default;
  };
  // The key of the first layout that types the keysym with no modifier, else with NumLock on,
  // else with Shift, else with both, else with AltGr, else with AltGr and Shift; nothing when no
  // key of the keymap types it so. AltGr counts only where a key of the keymap is AltGr.
  std::optional<Key> keyOf(std::uint32_t keysym) const;
  // The key that is AltGr (ISO_Level3_Shift on its first level), as an evdev code.
  std::optional<std::uint32_t> level3Key() const;
  bool ok() const { return keymap_ != nullptr; }

 private:
  std::unique_ptr<xkb_context, void (*)(xkb_context*)> context_;
  std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap_;
};

}  // namespace tavo
