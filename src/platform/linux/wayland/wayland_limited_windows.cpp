// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/wayland_limited_windows.h"

#include <unistd.h>

#include "platform/linux/process_tree.h"
#include "platform/linux/x11/x11_windows.h"

namespace tavo {

WaylandLimitedWindows::WaylandLimitedWindows(X11Windows& xwayland, std::string desktop)
    : xwayland_(xwayland), desktop_(std::move(desktop)) {}

void WaylandLimitedWindows::activate(std::int32_t taskId) { xwayland_.activate(taskId); }

KeyTarget WaylandLimitedWindows::waitForFocus(std::int32_t taskId, int waitMs) {
  const KeyTarget target = xwayland_.waitForFocus(taskId, waitMs);
  if (target != KeyTarget::NoWindow) return target;
  // A task above this program covers every window, and none is its own: that is the reason.
  if (descendsFrom(static_cast<int>(getpid()), taskId)) return KeyTarget::NoWindow;
  // Without an X11 window the task may have a native one, out of reach.
  return KeyTarget::Unreachable;
}

void WaylandLimitedWindows::sendKeys(const std::string& keys) { xwayland_.sendKeys(keys); }

void WaylandLimitedWindows::keyPress(int virtualKey) { xwayland_.keyPress(virtualKey); }

std::string WaylandLimitedWindows::reachLimits() {
  const std::string desktop =
      desktop_ == "this" ? "this Wayland desktop" : "the " + desktop_ + " Wayland desktop";
  return "On " + desktop +
         " Tavo cannot find, bring to the front or type into the native Wayland windows of other "
         "programs. The keys of \"SCAN TV\" and \"OFF-ON pdvd\" reach only programs that run "
         "through XWayland, and only when the desktop lets Tavo bring them to the front.";
}

void WaylandLimitedWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  xwayland_.keepFocusFrom(taskId, waitMs);
}

}  // namespace tavo
