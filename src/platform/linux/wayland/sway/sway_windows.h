// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/wayland/compositor_windows.h"
#include "platform/linux/wayland/sway/sway_ipc.h"

namespace tavo {

class X11Windows;

// Activation and keystrokes on sway and compositors that speak its IPC: windows are found by the
// process ids in the compositor's tree, focused through the IPC, and typed into with a virtual
// keyboard.
class SwayWindows : public CompositorWindows {
 public:
  // `swaySocket` is the IPC socket ($SWAYSOCK), `waylandDisplay` the compositor's display (empty:
  // $WAYLAND_DISPLAY), `xwayland` reaches the XWayland server this program runs on. The windows
  // of `ownPid` are this program's own: 0 stands for this process.
  SwayWindows(std::string swaySocket, std::string waylandDisplay, X11Windows& xwayland,
              int ownPid = 0);

  // Woken by the compositor's window events: focus changes and new windows.
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

 private:
  std::optional<std::vector<CompositorWindow>> listWindows() override;
  void focusWindow(const CompositorWindow& window) override;
  // Looks every few milliseconds.
  KeyTarget waitForTasksFocus(std::int32_t taskId, int waitMs) override;
  std::string unansweredText() override;
  std::string noKeyboardText() override;

  SwayIpc ipc_;
};

}  // namespace tavo
