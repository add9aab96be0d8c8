// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/gnome/gnome_keyboard.h"

#include "platform/linux/wayland/gnome/gnome_shell_keys.h"
#include "platform/linux/wayland/key_plan.h"

namespace tavo {

namespace {

// A call takes at most this long: the extension answers at once, a stroke after the other.
constexpr auto kCallTime = std::chrono::milliseconds(1000);

}  // namespace

GnomeKeyboard::GnomeKeyboard(std::shared_ptr<GnomeShellKeys> shell, std::string waylandDisplay)
    : shell_(std::move(shell)), keymap_(std::move(waylandDisplay)) {}

bool GnomeKeyboard::available() {
  return shell_->locks(GnomeShellKeys::Clock::now() + kCallTime) && keymap_.current();
}

bool GnomeKeyboard::typePresses(const std::vector<Press>& presses) {
  if (targets_.empty()) return false;
  const auto deadline = GnomeShellKeys::Clock::now() + kCallTime;
  // The locks and the keymap as they are now: the user may have changed them meanwhile.
  const auto locks = shell_->locks(deadline);
  const CompositorKeymap* keymap = keymap_.current();
  if (!locks || !keymap) return false;
  const auto strokes = planKeys(*keymap, presses, locks->numLock, locks->capsLock);
  if (!strokes) return false;
  const auto typed = shell_->type(targets_, *strokes, deadline);
  return typed && *typed == strokes->size();
}

std::string GnomeKeyboard::refusal() const {
  return "GNOME Shell's keyboard layout has no key for it, the focus left the program, or the "
         "shell takes no keys from Tavo";
}

}  // namespace tavo
