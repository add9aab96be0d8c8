// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/desktop.h"

namespace tavo {

class X11Windows;

// A Wayland desktop that lets no program find, focus or type into another program's native
// windows (GNOME, and any compositor without a path of its own here): only programs that run
// through XWayland are reached, through the X server, where the compositor lets them be
// brought to the front. A task without an X11 window may have a native one: it is unreachable.
class WaylandLimitedWindows : public Windows {
 public:
  // `desktop` names the desktop in the message, as `desktopName` gives it.
  WaylandLimitedWindows(X11Windows& xwayland, std::string desktop);

  void activate(std::int32_t taskId) override;
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) override;
  void sendKeys(const std::string& keys) override;
  void keyPress(int virtualKey) override;
  std::string reachLimits() override;
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

 private:
  X11Windows& xwayland_;
  std::string desktop_;
};

}  // namespace tavo
