// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/gnome/gnome_shell_windows.h"

#include <algorithm>
#include <thread>

#include "platform/linux/process_tree.h"
#include "platform/linux/wayland/gnome/gnome_keyboard.h"

namespace tavo {

using Clock = GnomeShellKeys::Clock;

// Fills in what CompositorWindows leaves open, with calls to one GnomeShellKeys that the keyboard
// created here shares. waitForTasksFocus judges each listing with lookForFocus and, once the task
// is focused, gives the keyboard the task's processes; without them it types nothing, so native
// keys need a successful focus wait first. keepFocusFrom watches the same changes to return the
// focus to this program's window.
GnomeShellWindows::GnomeShellWindows(std::shared_ptr<GnomeShellKeys> shell,
                                     std::string waylandDisplay, X11Windows& xwayland, int ownPid)
    : CompositorWindows(xwayland, std::make_unique<GnomeKeyboard>(shell, std::move(waylandDisplay)),
                        ownPid),
      shell_(std::move(shell)) {}

GnomeKeyboard& GnomeShellWindows::keyboard() {
  // The cast holds because the constructor always gives the base class a GnomeKeyboard.
  return static_cast<GnomeKeyboard&>(nativeKeyboard());
}

Clock::time_point GnomeShellWindows::lookDeadline(int waitMs) const {
  // A wait of 0 still gets 250 ms for the reply, while one of 1000 ms gets the full 1000.
  return Clock::now() + std::chrono::milliseconds(std::max(waitMs, kLookMs));
}

std::optional<std::vector<CompositorWindow>> GnomeShellWindows::listWindows() {
  return shell_->windows(lookDeadline(0));
}

void GnomeShellWindows::focusWindow(const CompositorWindow& window) {
  shell_->activate(window.id, lookDeadline(0));
}

KeyTarget GnomeShellWindows::waitForTasksFocus(std::int32_t taskId, int waitMs) {
  // The end of the wait asked for, which can come before the watch's deadline: with 100 ms, a
  // listing that arrives after 180 is still judged, and ends the wait even if the task is not
  // focused.
  const auto waitEnds = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  std::optional<FocusLook> look;
  const bool answered =
      shell_->watchChanges(lookDeadline(waitMs), [&](const std::vector<CompositorWindow>& all) {
        look = lookForFocus(taskId, all, waitEnds);
        return look->over;
      });
  if (!answered || !look) return KeyTarget::Unreachable;
  // The extension types only while a window of these has the focus.
  if (look->answer == KeyTarget::Focused) keyboard().setTargets(taskProcesses(taskId, ownPid()));
  return look->answer;
}

std::string GnomeShellWindows::unansweredText() {
  return "GNOME Shell does not answer Tavo's extension on the session bus, so Tavo cannot find or "
         "bring to the front other programs' windows, and sends no keys.";
}

std::string GnomeShellWindows::noKeyboardText() {
  return "GNOME Shell gives Tavo no keyboard layout: the keys of \"SCAN TV\" and \"OFF-ON pdvd\" "
         "reach only programs that run through XWayland.";
}

void GnomeShellWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  const auto lookEnds = lookDeadline(waitMs);
  shell_->watchChanges(lookEnds, [&](const std::vector<CompositorWindow>& all) {
    // Runs for each listing, so a task that takes the focus again during the pause loses it again.
    if (const auto own = ownWindowToRefocus(taskId, all)) shell_->activate(own->id, lookEnds);
    return Clock::now() >= deadline;
  });
  // A shell that refused at once leaves the rest of the pause.
  std::this_thread::sleep_until(deadline);
}

}  // namespace tavo
