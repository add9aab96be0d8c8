// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/sway/sway_windows.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/linux/wayland/virtual_keyboard.h"

namespace tavo {

// Finds and focuses windows through the compositor's IPC, while the virtual keyboard handed to the
// base class does the typing. listWindows() fetches the tree anew for each look, and the container
// id it stores as text is what focusWindow() puts into its command. Two deadline loops build on
// these: waitForTasksFocus() looks until a window of the task has the focus, and keepFocusFrom()
// focuses whichever window ownWindowToRefocus() picks until the time is up. Both look at least
// once, even with a wait of zero.
SwayWindows::SwayWindows(std::string swaySocket, std::string waylandDisplay, X11Windows& xwayland,
                         int ownPid)
    : CompositorWindows(xwayland, std::make_unique<VirtualKeyboard>(std::move(waylandDisplay)),
                        ownPid),
      ipc_(std::move(swaySocket)) {}

std::optional<std::vector<CompositorWindow>> SwayWindows::listWindows() {
  const auto views = ipc_.views();
  if (!views) return std::nullopt;
  std::vector<CompositorWindow> windows;
  for (const SwayView& view : *views)
    windows.push_back(
        {view.pid, view.focused, view.xwayland, view.x11Window, std::to_string(view.conId)});
  return windows;
}

void SwayWindows::focusWindow(const CompositorWindow& window) {
  ipc_.command("[con_id=" + window.id + "] focus");
}

KeyTarget SwayWindows::waitForTasksFocus(std::int32_t taskId, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const auto all = listWindows();
    if (!all) return KeyTarget::Unreachable;
    const std::vector<CompositorWindow> windows = windowsOf(taskId, *all);
    // A task without windows is answered at once; the wait is only for the focus, not for a window
    // to appear.
    if (windows.empty()) return KeyTarget::NoWindow;
    const auto focused =
        std::find_if(windows.begin(), windows.end(),
                     [](const CompositorWindow& window) { return window.focused; });
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Checked before the deadline, so a focus seen in the last look still counts. The time passed
    // on may then be zero or negative.
    if (focused != windows.end())
      return focusedAnswer(*focused, taskId, static_cast<int>(left.count()));
    if (left.count() <= 0) return KeyTarget::NotFocused;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string SwayWindows::unansweredText() {
  return "Tavo cannot reach this sway session's IPC socket (" + ipc_.socketPath() +
         "), so it cannot find or bring to the front other programs' windows, and sends no keys.";
}

std::string SwayWindows::noKeyboardText() {
  return "This sway session offers Tavo no virtual keyboard: keys reach only programs that run "
         "through XWayland.";
}

void SwayWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Subscribed before the first look, so that no change between a look and the wait is missed.
  std::optional<SwayWindowEvents> events;
  if (waitMs > 0) events.emplace(ipc_.socketPath());
  for (;;) {
    if (const auto all = listWindows())
      if (const auto own = ownWindowToRefocus(taskId, *all)) focusWindow(*own);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // Must come before `events` is used: with no positive waitMs the optional is empty, and the
    // deadline has then already passed.
    if (left <= 0) return;
    // If the subscription failed or is lost during the wait, looks at most 50 ms apart replace it:
    // 120 ms left become sleeps of about 50, 50 and 20.
    if (events->ok())
      events->wait(static_cast<int>(left));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(left, 50)));
  }
}

}  // namespace tavo
