// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/compositor_windows.h"

#include <unistd.h>

#include <algorithm>

#include "platform/linux/keys/virtual_keys.h"
#include "platform/linux/process_tree.h"
#include "platform/linux/x11/x11_windows.h"

namespace tavo {

// Finds a task's windows among those a compositor lists, and directs focus checks and keystrokes
// to the X server or to the compositor's own keyboard, depending on whether the focused window
// runs through XWayland. A derived class supplies the listing, the focusing and the wait; its wait
// can hand each listing to lookForFocus, which filters it by process and lets focusedAnswer settle
// the result. That leaves focusedIsXWayland_ set, so sendKeys and keyPress after a successful
// waitForFocus pick their path without listing the windows again.
CompositorWindows::CompositorWindows(X11Windows& xwayland, std::unique_ptr<NativeKeyboard> keyboard,
                                     int ownPid)
    : xwayland_(xwayland),
      keyboard_(std::move(keyboard)),
      ownPid_(ownPid ? ownPid : static_cast<int>(getpid())) {}

std::vector<CompositorWindow> CompositorWindows::windowsOf(
    std::int32_t taskId, const std::vector<CompositorWindow>& all) {
  std::vector<CompositorWindow> windows;
  if (taskId <= 0) return windows;
  const std::vector<int> pids = taskProcesses(taskId, ownPid_);
  if (pids.empty()) return windows;
  // An X11 window that does not say its process is known to the X server's resource extension.
  unsigned long x11Window = 0;
  bool x11Asked = false;
  for (const CompositorWindow& window : all) {
    // Tested before the process ids, so this program's windows stay out even if it is itself among
    // the task's processes.
    if (window.pid == ownPid_) continue;
    if (window.pid > 0 && std::find(pids.begin(), pids.end(), window.pid) != pids.end()) {
      windows.push_back(window);
    } else if (window.xwayland && window.x11Window != 0) {
      // The X server is asked at most once per call, and only when an XWayland window did not
      // match by pid. The flag, not a zero x11Window, records this, so a fruitless search is not
      // repeated; its 0 matches nothing, as windows with id 0 are skipped above.
      if (!x11Asked) x11Window = xwayland_.findWindow(taskId);
      x11Asked = true;
      if (window.x11Window == x11Window) windows.push_back(window);
    }
  }
  return windows;
}

std::optional<std::vector<CompositorWindow>> CompositorWindows::windowsOf(std::int32_t taskId) {
  const auto all = listWindows();
  if (!all) return std::nullopt;
  return windowsOf(taskId, *all);
}

void CompositorWindows::activate(std::int32_t taskId) {
  const auto windows = windowsOf(taskId);
  if (windows && !windows->empty()) focusWindow(windows->front());
}

KeyTarget CompositorWindows::waitForFocus(std::int32_t taskId, int waitMs) {
  // Cleared before any return, so that the result of an earlier check cannot steer the keys of
  // this one.
  focusedIsXWayland_.reset();
  if (!isRunning(taskId)) return KeyTarget::NoProcess;
  const KeyTarget answer = waitForTasksFocus(taskId, waitMs);
  // focusedAnswer notes the kind of window before it knows whether keys can reach it, so every
  // other answer has to drop the note again.
  if (answer != KeyTarget::Focused) focusedIsXWayland_.reset();
  return answer;
}

KeyTarget CompositorWindows::focusedAnswer(const CompositorWindow& window, std::int32_t taskId,
                                           int leftMs) {
  focusedIsXWayland_ = window.xwayland;
  // The time left can be negative: a wait of 50 ms whose listing came after 80 ms leaves -30,
  // which is passed on as 0.
  if (window.xwayland) return xwayland_.waitForFocus(taskId, std::max(leftMs, 0));
  return keyboard_->available() ? KeyTarget::Focused : KeyTarget::Unreachable;
}

CompositorWindows::FocusLook CompositorWindows::lookForFocus(
    std::int32_t taskId, const std::vector<CompositorWindow>& all,
    std::chrono::steady_clock::time_point waitEnds) {
  using Clock = std::chrono::steady_clock;
  const std::vector<CompositorWindow> windows = windowsOf(taskId, all);
  if (windows.empty()) return {KeyTarget::NoWindow, true};
  const auto focused = std::find_if(windows.begin(), windows.end(),
                                    [](const CompositorWindow& window) { return window.focused; });
  // The clock matters only while no window of the task is focused; a focused one is answered even
  // after `waitEnds`.
  if (focused == windows.end()) return {KeyTarget::NotFocused, Clock::now() >= waitEnds};
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(waitEnds - Clock::now());
  return {focusedAnswer(*focused, taskId, static_cast<int>(left.count())), true};
}

std::optional<CompositorWindow> CompositorWindows::ownWindowToRefocus(
    std::int32_t taskId, const std::vector<CompositorWindow>& all) {
  const std::vector<CompositorWindow> windows = windowsOf(taskId, all);
  if (std::none_of(windows.begin(), windows.end(),
                   [](const CompositorWindow& window) { return window.focused; }))
    return std::nullopt;
  // Searches `all`, because windowsOf has already left out this program's windows.
  const auto own = std::find_if(all.begin(), all.end(), [this](const CompositorWindow& window) {
    return window.pid == ownPid_;
  });
  if (own == all.end()) return std::nullopt;
  return *own;
}

bool CompositorWindows::focusedIsXWayland() {
  // The focus check before the keys has looked: either way the keys go to the window that has
  // the focus, and an XWayland one keeps the X server's focus.
  if (focusedIsXWayland_) return *focusedIsXWayland_;
  const auto all = listWindows();
  // When the compositor does not answer, this is false and the keys go to the native keyboard.
  return all && std::any_of(all->begin(), all->end(), [](const CompositorWindow& window) {
           return window.focused && window.xwayland;
         });
}

void CompositorWindows::sendKeys(const std::string& keys) {
  if (focusedIsXWayland())
    xwayland_.sendKeys(keys);
  else
    keyboard_->send(keys);
}

void CompositorWindows::keyPress(int virtualKey) {
  const std::uint32_t keysym = keysymOfVirtualKey(virtualKey);
  // A key without a keysym is dropped for both paths, although only the native one types by
  // keysym.
  if (!keysym) return;
  if (focusedIsXWayland())
    xwayland_.keyPress(virtualKey);
  else
    keyboard_->typeKeysym(keysym);
}

std::string CompositorWindows::reachLimits() {
  if (!listWindows()) return unansweredText();
  if (!keyboard_->available()) return noKeyboardText();
  return {};
}

}  // namespace tavo
