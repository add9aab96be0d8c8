// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/kwin/kwin_windows.h"

#include <algorithm>
#include <thread>

#include "platform/linux/process_tree.h"
#include "platform/linux/wayland/kwin/kwin_fake_keyboard.h"

namespace tavo {

using Clock = KWinScripting::Clock;

namespace {

// Puts KWin's windows into the form CompositorWindows works with; an X11 window number other than
// 0 is what marks a window as shown through XWayland.
std::vector<CompositorWindow> compositorWindows(const std::vector<KWinWindow>& all) {
  std::vector<CompositorWindow> windows;
  for (const KWinWindow& window : all)
    windows.push_back(
        {window.pid, window.active, window.x11Window != 0, window.x11Window, window.id});
  return windows;
}

}  // namespace

KWinWindows::KWinWindows(std::string busAddress, std::string waylandDisplay, X11Windows& xwayland,
                         int ownPid)
    : CompositorWindows(xwayland, std::make_unique<KWinFakeKeyboard>(std::move(waylandDisplay)),
                        ownPid),
      scripting_(std::move(busAddress)) {}

// A lower bound on the time KWin gets: a wait of 0 or less still allows kLookMs for loading the
// script and getting its report.
Clock::time_point KWinWindows::lookDeadline(int waitMs) const {
  return Clock::now() + std::chrono::milliseconds(std::max(waitMs, kLookMs));
}

std::optional<std::vector<CompositorWindow>> KWinWindows::listWindows() {
  const auto all = scripting_.windows(lookDeadline(0));
  // Nothing means that KWin did not answer, which is kept apart from an empty list of windows.
  if (!all) return std::nullopt;
  return compositorWindows(*all);
}

void KWinWindows::focusWindow(const CompositorWindow& window) {
  // The report is not used: the call is made for the activation that the script performs before
  // it.
  scripting_.windows(lookDeadline(0), window.id);
}

KeyTarget KWinWindows::waitForTasksFocus(std::int32_t taskId, int waitMs) {
  // Two limits apply: this one is the caller's wait, which lookForFocus() judges by, while the
  // watch may run on to lookDeadline() so that even a wait of 0 gets a first report.
  const auto waitEnds = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  std::optional<FocusLook> look;
  const bool answered =
      scripting_.watchActivations(lookDeadline(waitMs), [&](const std::vector<KWinWindow>& all) {
        // Each report replaces the look before it, so the last one gives the answer if the watch
        // ends by its deadline.
        look = lookForFocus(taskId, compositorWindows(all), waitEnds);
        return look->over;
      });
  // Only a watch without any report ends here; a report that shows another window in focus is
  // answered by the look.
  if (!answered || !look) return KeyTarget::Unreachable;
  return look->answer;
}

std::string KWinWindows::unansweredText() {
  return "KWin does not answer Tavo's window scripts on the session bus, so Tavo cannot find or "
         "bring to the front other programs' windows, and sends no keys.";
}

std::string KWinWindows::noKeyboardText() {
  return "KWin lets a program type into native Wayland windows only when an installed desktop "
         "file names it by its full path and asks for it, and none does for " +
         thisProgram() +
         ". The keys of \"SCAN TV\" and \"OFF-ON pdvd\" reach only programs that run through "
         "XWayland.";
}

void KWinWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  // Can lie after deadline when waitMs is below kLookMs, which leaves KWin time for a first
  // report.
  const auto lookEnds = lookDeadline(waitMs);
  scripting_.watchActivations(lookEnds, [&](const std::vector<KWinWindow>& all) {
    // Runs on each report, so focus that moves again during the wait is looked at again. The
    // nested question loads a second script while the watching one stays loaded.
    if (const auto own = ownWindowToRefocus(taskId, compositorWindows(all)))
      scripting_.windows(lookEnds, own->id);
    // Tested only when a report arrives; in a quiet spell the watch lasts until lookEnds.
    return Clock::now() >= deadline;
  });
  // A KWin that refused at once leaves the rest of the pause.
  std::this_thread::sleep_until(deadline);
}

}  // namespace tavo
