/*
 * Finds a task's windows in KWin's list, activates them and types into whichever window is active.
 * Lists come from scripting_, and windowsOf() narrows them to the task. Keys take one of two ways:
 * through xwayland_ for an XWayland window, through keyboard_ for a native one. waitForFocus()
 * notes in focusedIsXWayland_ which way applies, so sendKeys() and keyPress() after a successful
 * check need not ask KWin again.
 */
#include "platform/linux/kwin_windows.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/linux/x11_windows.h"

namespace tavo {

using Clock = KWinScripting::Clock;

KWinWindows::KWinWindows(std::string busAddress, std::string waylandDisplay, X11Windows& xwayland,
                         int ownPid)
    : scripting_(std::move(busAddress)),
      keyboard_(std::move(waylandDisplay)),
      xwayland_(xwayland),
      ownPid_(ownPid ? ownPid : static_cast<int>(getpid())) {}

// A wait of 0 still leaves KWin 250 ms to answer, while 1000 stays 1000.
Clock::time_point KWinWindows::lookDeadline(int waitMs) const {
  return Clock::now() + std::chrono::milliseconds(std::max(waitMs, kLookMs));
}

// Keeps KWin's order, which decides the window activate() picks. A task id of 0 or less, or a task
// without processes, has no windows.
std::vector<KWinWindow> KWinWindows::windowsOf(std::int32_t taskId,
                                               const std::vector<KWinWindow>& all) {
  std::vector<KWinWindow> windows;
  if (taskId <= 0) return windows;
  const std::vector<int> pids = X11Windows::taskProcesses(taskId, ownPid_);
  if (pids.empty()) return windows;
  // An X11 window that does not say its process is known to the X server's resource extension.
  unsigned long x11Window = 0;
  // The X server is asked at most once per call, and only when a window without a process id turns
  // up. A result of 0 matches nothing, since only windows with a nonzero X11 id are compared.
  bool x11Asked = false;
  for (const KWinWindow& window : all) {
    if (window.pid == ownPid_) continue;
    if (window.pid > 0 && std::find(pids.begin(), pids.end(), window.pid) != pids.end()) {
      windows.push_back(window);
    } else if (window.x11Window != 0 && window.pid <= 0) {
      if (!x11Asked) x11Window = xwayland_.findWindow(taskId);
      x11Asked = true;
      if (window.x11Window == x11Window) windows.push_back(window);
    }
  }
  return windows;
}

std::optional<std::vector<KWinWindow>> KWinWindows::windowsOf(std::int32_t taskId) {
  const auto all = scripting_.windows(lookDeadline(0));
  if (!all) return std::nullopt;
  return windowsOf(taskId, *all);
}

// Runs two scripts, one to find the windows and one to activate the first of them, each with its
// own 250 ms. Success is not reported; waitForFocus() is the way to learn of it.
void KWinWindows::activate(std::int32_t taskId) {
  const auto windows = windowsOf(taskId);
  if (!windows || windows->empty()) return;
  scripting_.windows(lookDeadline(0), windows->front().id);
}

KeyTarget KWinWindows::waitForFocus(std::int32_t taskId, int waitMs) {
  // Cleared first, so that an early return leaves no note from an earlier check.
  focusedIsXWayland_.reset();
  if (!X11Windows::isRunning(taskId)) return KeyTarget::NoProcess;
  const auto deadline = lookDeadline(waitMs);
  // Two ends: `deadline` bounds KWin's answering, `waitEnds` the wait for the focus. With waitMs
  // 0, KWin has 250 ms for its first report, but a report that shows another window active ends
  // the watch at once.
  const auto waitEnds = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  std::optional<KeyTarget> answer;
  const bool answered =
      scripting_.watchActivations(deadline, [&](const std::vector<KWinWindow>& all) {
        const std::vector<KWinWindow> windows = windowsOf(taskId, all);
        // A task without a window is not waited for.
        if (windows.empty()) {
          answer = KeyTarget::NoWindow;
          return true;
        }
        const auto active = std::find_if(windows.begin(), windows.end(),
                                         [](const KWinWindow& window) { return window.active; });
        if (active == windows.end()) {
          // Noted before going on, so that the answer stands if no further report comes before the
          // deadline.
          answer = KeyTarget::NotFocused;
          return Clock::now() >= waitEnds;
        }
        focusedIsXWayland_ = active->x11Window != 0;
        if (active->x11Window != 0) {
          // The X server gets what is left of the wait: if KWin reports after 300 of 1000 ms,
          // about 700. A wait already over is passed on as 0, not as a negative number.
          const auto left =
              std::chrono::duration_cast<std::chrono::milliseconds>(waitEnds - Clock::now());
          answer =
              xwayland_.waitForFocus(taskId, static_cast<int>(std::max<long>(0, left.count())));
        } else {
          answer = keyboard_.available() ? KeyTarget::Focused : KeyTarget::Unreachable;
        }
        return true;
      });
  if (!answered || !answer) answer = KeyTarget::Unreachable;
  // Only a successful check may choose the way for the keys; after the others
  // activeWindowIsXWayland() asks KWin afresh.
  if (answer != KeyTarget::Focused) focusedIsXWayland_.reset();
  return *answer;
}

bool KWinWindows::activeWindowIsXWayland() {
  // The focus check before the keys has looked: either way the keys go to the window that has
  // the focus, and an XWayland one keeps the X server's focus.
  if (focusedIsXWayland_) return *focusedIsXWayland_;
  // No answer counts as a native window, so the keys then go to keyboard_.
  const auto all = scripting_.windows(lookDeadline(0));
  return all && std::any_of(all->begin(), all->end(), [](const KWinWindow& window) {
           return window.active && window.x11Window != 0;
         });
}

void KWinWindows::sendKeys(const std::string& keys) {
  if (activeWindowIsXWayland())
    xwayland_.sendKeys(keys);
  else
    keyboard_.send(keys);
}

void KWinWindows::keyPress(int virtualKey) {
  const unsigned long keysym = X11Windows::keysymOfVirtualKey(virtualKey);
  // A key without a keysym is dropped for both ways, though only the native one types by keysym.
  if (!keysym) return;
  if (activeWindowIsXWayland())
    xwayland_.keyPress(virtualKey);
  else
    keyboard_.typeKeysym(static_cast<std::uint32_t>(keysym));
}

std::string KWinWindows::reachLimits() {
  if (!scripting_.windows(lookDeadline(0)))
    return "KWin does not answer Tavo's window scripts on the session bus, so Tavo cannot find or "
           "bring to the front other programs' windows, and sends no keys.";
  // Comes second because this limit concerns native windows only, while without KWin's answers no
  // window is found at all.
  if (!keyboard_.available()) {
    std::error_code error;
    // With the error code a failed read gives an empty path instead of an exception, and the text
    // falls back to "this Tavo".
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    return "KWin lets a program type into native Wayland windows only when an installed desktop "
           "file names it by its full path and asks for it, and none does for " +
           (program.empty() ? std::string("this Tavo") : program) +
           ". The keys of \"SCAN TV\" and \"OFF-ON pdvd\" reach only programs that run through "
           "XWayland.";
  }
  return {};
}

void KWinWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  // With waitMs 100 the pause is 100 ms, but KWin may take 250 to answer. The watch ends with the
  // first report after the pause or at this later end.
  const auto lookEnds = lookDeadline(waitMs);
  scripting_.watchActivations(lookEnds, [&](const std::vector<KWinWindow>& all) {
    const std::vector<KWinWindow> windows = windowsOf(taskId, all);
    const bool taskActive = std::any_of(windows.begin(), windows.end(),
                                        [](const KWinWindow& window) { return window.active; });
    // The first own window in KWin's list takes the focus back; without one nothing is activated.
    // The activation runs a second script while the watching one is still loaded, and their tokens
    // keep the reports apart.
    const auto own = std::find_if(all.begin(), all.end(),
                                  [&](const KWinWindow& window) { return window.pid == ownPid_; });
    // The user may have moved on to another window: that is left as it is.
    if (taskActive && own != all.end()) scripting_.windows(lookEnds, own->id);
    return Clock::now() >= deadline;
  });
  // A KWin that refused at once leaves the rest of the pause.
  std::this_thread::sleep_until(deadline);
}

}  // namespace tavo
