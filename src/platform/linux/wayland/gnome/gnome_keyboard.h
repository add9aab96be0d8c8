// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/wayland/native_keyboard.h"
#include "platform/linux/wayland/seat_keymap.h"

namespace tavo {

class GnomeShellKeys;

// Keys through Tavo's extension of GNOME Shell, which types key codes with a virtual keyboard of
// the shell's seat: each key is looked up in the keymap the shell gives its clients, and the
// locks are switched for the keys that need it and back. The extension types only while a window
// of the target's processes has the focus, and stops at the first stroke where none has.
class GnomeKeyboard : public NativeKeyboard {
 public:
  // `waylandDisplay` is the shell's display (empty: $WAYLAND_DISPLAY), for its keymap.
  GnomeKeyboard(std::shared_ptr<GnomeShellKeys> shell, std::string waylandDisplay);

  bool available() override;
  bool typePresses(const std::vector<Press>& presses) override;

  // The processes whose windows may get the keys: those of the task whose window was found
  // focused last.
  void setTargets(std::vector<int> processes) { targets_ = std::move(processes); }

 private:
  std::string refusal() const override;

  std::shared_ptr<GnomeShellKeys> shell_;
  SeatKeymap keymap_;
  std::vector<int> targets_;
};

}  // namespace tavo
