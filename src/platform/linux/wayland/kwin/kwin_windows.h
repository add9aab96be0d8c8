// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/wayland/compositor_windows.h"
#include "platform/linux/wayland/kwin/kwin_scripting.h"

namespace tavo {

class X11Windows;

// Activation and keystrokes on KDE Plasma's KWin: windows are found by their process ids and
// activated through scripts of ours that KWin runs, and typed into through KWin's fake input.
class KWinWindows : public CompositorWindows {
 public:
  // `busAddress` is the session bus KWin serves (empty: this session's), `waylandDisplay` its
  // display (empty: $WAYLAND_DISPLAY), `xwayland` reaches the XWayland server this program runs
  // on. The windows of `ownPid` are this program's own: 0 stands for this process.
  KWinWindows(std::string busAddress, std::string waylandDisplay, X11Windows& xwayland,
              int ownPid = 0);

  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

  // A look at KWin's windows takes at most this long, even when a wait is shorter.
  static constexpr int kLookMs = 250;

 private:
  std::optional<std::vector<CompositorWindow>> listWindows() override;
  void focusWindow(const CompositorWindow& window) override;
  // Woken by KWin's changes of the active window. A KWin that does not answer in time makes it
  // `Unreachable`.
  KeyTarget waitForTasksFocus(std::int32_t taskId, int waitMs) override;
  std::string unansweredText() override;
  std::string noKeyboardText() override;

  KWinScripting::Clock::time_point lookDeadline(int waitMs) const;

  KWinScripting scripting_;
};

}  // namespace tavo
