// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/linux/wayland/native_keyboard.h"

namespace tavo {

class X11Windows;

// A window as a compositor lists it, as far as finding, focusing and typing need it.
struct CompositorWindow {
  int pid = 0;                  // 0 when the compositor does not know it
  bool focused = false;         // it has the keyboard focus
  bool xwayland = false;        // an X11 window through XWayland, not a native Wayland one
  unsigned long x11Window = 0;  // the X11 window id of an XWayland window
  std::string id;               // the compositor's own id, by which it is focused
};

// Activation and keystrokes on a Wayland compositor that lets a program list the windows with
// their processes, focus one, and type into it: native windows get the keys of the compositor's
// keyboard, windows of programs that run through XWayland those of the X server (XTest), as on
// X11, once the compositor has focused them. A compositor adds the listing, the focusing and the
// wait for a change of the focus.
class CompositorWindows : public Windows {
 public:
  // Brings the first window of the task, or of a process it started, to the front.
  void activate(std::int32_t taskId) final;
  // Focused once the compositor's focused window is one of the task's; for an XWayland window
  // the X server's focus must be with it as well.
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) final;
  // Both type into the window the compositor has focused, the XWayland way for XWayland windows.
  void sendKeys(const std::string& keys) final;
  void keyPress(int virtualKey) final;
  // Empty when the compositor answers and takes keys from this program.
  std::string reachLimits() final;

  // The windows of the task and of the processes below it, never this program's own; nothing
  // when the compositor did not answer.
  std::optional<std::vector<CompositorWindow>> windowsOf(std::int32_t taskId);

 protected:
  // The windows of `ownPid` are this program's own: 0 stands for this process.
  CompositorWindows(X11Windows& xwayland, std::unique_ptr<NativeKeyboard> keyboard, int ownPid);

  // Every window, in the compositor's order; nothing when it does not answer.
  virtual std::optional<std::vector<CompositorWindow>> listWindows() = 0;
  virtual void focusWindow(const CompositorWindow& window) = 0;
  // Waits up to `waitMs` for a window of the task to be focused, and answers through
  // `focusedAnswer` once one is; the task is known to run.
  virtual KeyTarget waitForTasksFocus(std::int32_t taskId, int waitMs) = 0;
  // Why the compositor does not answer, and why it lends no keyboard, for the user.
  virtual std::string unansweredText() = 0;
  virtual std::string noKeyboardText() = 0;

  // The windows of `all` that are the task's.
  std::vector<CompositorWindow> windowsOf(std::int32_t taskId,
                                          const std::vector<CompositorWindow>& all);
  // The answer for a focused window of the task: an XWayland one has the keys once the X
  // server's focus is with it too, within `leftMs`.
  KeyTarget focusedAnswer(const CompositorWindow& window, std::int32_t taskId, int leftMs);
  // What one look at the compositor's windows `all` tells a wait for the task's focus that ends
  // at `waitEnds`: `answer` so far, and whether the wait is over (no window of the task, one
  // focused, or the time is up).
  struct FocusLook {
    KeyTarget answer;
    bool over;
  };
  FocusLook lookForFocus(std::int32_t taskId, const std::vector<CompositorWindow>& all,
                         std::chrono::steady_clock::time_point waitEnds);
  // This program's window, when a window of the task holds the focus and it is to be taken back;
  // none when the user has moved on to another window, which is left as it is.
  std::optional<CompositorWindow> ownWindowToRefocus(std::int32_t taskId,
                                                     const std::vector<CompositorWindow>& all);

  int ownPid() const { return ownPid_; }
  NativeKeyboard& nativeKeyboard() { return *keyboard_; }

 private:
  bool focusedIsXWayland();

  X11Windows& xwayland_;
  std::unique_ptr<NativeKeyboard> keyboard_;
  int ownPid_;
  // Whether the window the last focus check found focused is an XWayland one.
  std::optional<bool> focusedIsXWayland_;
};

}  // namespace tavo
