// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/wayland/compositor_windows.h"
#include "platform/linux/wayland/gnome/gnome_shell_keys.h"

namespace tavo {

class GnomeKeyboard;
class X11Windows;

// Activation and keystrokes on GNOME Shell through Tavo's extension of it: windows are found by
// their process ids, activated, and typed into with a virtual keyboard of the shell's seat.
class GnomeShellWindows : public CompositorWindows {
 public:
  // `shell` reaches the extension, `waylandDisplay` is the shell's display (empty:
  // $WAYLAND_DISPLAY), `xwayland` the XWayland server this program runs on. The windows of
  // `ownPid` are this program's own: 0 stands for this process.
  GnomeShellWindows(std::shared_ptr<GnomeShellKeys> shell, std::string waylandDisplay,
                    X11Windows& xwayland, int ownPid = 0);

  // Woken by the extension's word of a change of the focus or of the windows.
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

  // A look at the shell's windows takes at most this long, even when a wait is shorter.
  static constexpr int kLookMs = 250;

 private:
  std::optional<std::vector<CompositorWindow>> listWindows() override;
  void focusWindow(const CompositorWindow& window) override;
  KeyTarget waitForTasksFocus(std::int32_t taskId, int waitMs) override;
  std::string unansweredText() override;
  std::string noKeyboardText() override;

  GnomeShellKeys::Clock::time_point lookDeadline(int waitMs) const;
  GnomeKeyboard& keyboard();

  std::shared_ptr<GnomeShellKeys> shell_;
};

}  // namespace tavo
