// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/desktop.h"
#include "platform/linux/wayland/gnome/gnome_shell_windows.h"
#include "platform/linux/wayland/wayland_limited_windows.h"

namespace tavo {

class X11Windows;

// GNOME's Wayland desktop: through Tavo's extension of GNOME Shell where it answers, native and
// XWayland windows alike; without it (not installed, not switched on, or not serving this
// program), only programs that run through XWayland, as on the other Wayland desktops, and the
// message says how to switch the extension on.
class GnomeWindows : public Windows {
 public:
  // `busAddress` is the session bus the shell serves (empty: this session's), `waylandDisplay`
  // its display (empty: $WAYLAND_DISPLAY), `xwayland` the XWayland server this program runs on.
  // The windows of `ownPid` are this program's own: 0 stands for this process.
  GnomeWindows(std::string busAddress, std::string waylandDisplay, X11Windows& xwayland,
               int ownPid = 0);

  void activate(std::int32_t taskId) override;
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) override;
  // Both go the way the last focus check went.
  void sendKeys(const std::string& keys) override;
  void keyPress(int virtualKey) override;
  std::string reachLimits() override;
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

 private:
  // The extension's way when it answers, else the XWayland one.
  Windows& way();

  std::shared_ptr<GnomeShellKeys> shell_;
  GnomeShellWindows extension_;
  WaylandLimitedWindows limited_;
  Windows* lastWay_;
};

}  // namespace tavo
