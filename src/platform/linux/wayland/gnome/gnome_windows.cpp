// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/gnome/gnome_windows.h"

#include "platform/linux/process_tree.h"

namespace tavo {

// Routes each call one of two ways: through the extension of GNOME Shell when shell_->locks()
// succeeds within kLookMs, else through XWayland alone. way() asks afresh on each use, so the
// choice can change between calls. waitForFocus() stores its choice in lastWay_, and sendKeys()
// and keyPress() reuse it without asking, so that keys go the way whose focus was checked. Before
// any focus check, lastWay_ is limited_. shell_ must stay declared ahead of extension_, which is
// built from it.
GnomeWindows::GnomeWindows(std::string busAddress, std::string waylandDisplay, X11Windows& xwayland,
                           int ownPid)
    : shell_(std::make_shared<GnomeShellKeys>(std::move(busAddress))),
      extension_(shell_, std::move(waylandDisplay), xwayland, ownPid),
      limited_(xwayland, "GNOME"),
      lastWay_(&limited_) {}

Windows& GnomeWindows::way() {
  const auto deadline =
      GnomeShellKeys::Clock::now() + std::chrono::milliseconds(GnomeShellWindows::kLookMs);
  if (shell_->locks(deadline)) return extension_;
  return limited_;
}

void GnomeWindows::activate(std::int32_t taskId) { way().activate(taskId); }

KeyTarget GnomeWindows::waitForFocus(std::int32_t taskId, int waitMs) {
  lastWay_ = &way();
  return lastWay_->waitForFocus(taskId, waitMs);
}

void GnomeWindows::sendKeys(const std::string& keys) { lastWay_->sendKeys(keys); }

void GnomeWindows::keyPress(int virtualKey) { lastWay_->keyPress(virtualKey); }

void GnomeWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  way().keepFocusFrom(taskId, waitMs);
}

std::string GnomeWindows::reachLimits() {
  // Asked before lastAnswer() is read below, so that the advice follows a look made now.
  Windows& now = way();
  if (&now == &extension_) return extension_.reachLimits();
  std::string text = limited_.reachLimits() + " ";
  switch (shell_->lastAnswer()) {
    case GnomeShellKeys::Answer::Refused:
      return text +
             "Tavo's extension of GNOME Shell, which would reach them, serves only the "
             "Tavo its package installed, not " +
             thisProgram() + ".";
    case GnomeShellKeys::Answer::NotEnabled:
      return text +
             "Tavo's extension of GNOME Shell reaches them once it is switched on: run "
             "\"gnome-extensions enable " +
             std::string(GnomeShellKeys::kUuid) + "\", then log out and in again.";
    // No return here: both cases get the general sentence after the switch.
    case GnomeShellKeys::Answer::Answered:
    case GnomeShellKeys::Answer::Silent:
      break;
  }
  return text + "GNOME Shell did not answer Tavo's extension, which would reach them.";
}

}  // namespace tavo
