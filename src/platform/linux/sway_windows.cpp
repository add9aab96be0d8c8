/*
 * Finds a task's windows among the compositor's views, gives them the focus or takes it back, and
 * routes keystrokes. No view list is kept between calls: the tree is read anew for each look, and
 * viewsOf() decides which views count as the task's. Keys go to whatever view is focused, so
 * activate() and a successful waitForFocus() belong before sendKeys() or keyPress(), which ask
 * only whether that view is an XWayland one, not whose it is.
 */
#include "platform/linux/sway_windows.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/linux/x11_windows.h"

namespace tavo {

SwayWindows::SwayWindows(std::string swaySocket, std::string waylandDisplay, X11Windows& xwayland,
                         int ownPid)
    : ipc_(std::move(swaySocket)),
      keyboard_(std::move(waylandDisplay)),
      xwayland_(xwayland),
      ownPid_(ownPid ? ownPid : static_cast<int>(getpid())) {}

// Compares each view's process id with those of the task. A task id of zero or less, or one
// without processes, gives an empty list. Matches keep their tree order, so activate() focuses the
// first one in the tree.
std::vector<SwayView> SwayWindows::viewsOf(std::int32_t taskId, const std::vector<SwayView>& all) {
  std::vector<SwayView> views;
  if (taskId <= 0) return views;
  const int self = ownPid_;
  const std::vector<int> pids = X11Windows::taskProcesses(taskId, self);
  if (pids.empty()) return views;
  const auto isTasks = [&](int pid) {
    return pid > 0 && pid != self && std::find(pids.begin(), pids.end(), pid) != pids.end();
  };
  // An X11 window that does not say its process is known to the X server's resource extension.
  unsigned long x11Window = 0;
  bool x11Asked = false;
  for (const SwayView& view : all) {
    // Own views drop out before both tests; otherwise an own XWayland window could still match by
    // its X11 id below.
    if (view.pid == self) continue;
    if (isTasks(view.pid)) {
      views.push_back(view);
    } else if (view.xwayland && view.x11Window != 0) {
      // The X server is asked at most once per call, and only when a view needs it. A result of 0
      // matches nothing, as views with id 0 do not get here.
      if (!x11Asked) x11Window = xwayland_.findWindow(taskId);
      x11Asked = true;
      if (view.x11Window == x11Window) views.push_back(view);
    }
  }
  return views;
}

std::vector<SwayView> SwayWindows::viewsOf(std::int32_t taskId) {
  const auto all = ipc_.views();
  return all ? viewsOf(taskId, *all) : std::vector<SwayView>{};
}

void SwayWindows::activate(std::int32_t taskId) {
  const std::vector<SwayView> views = viewsOf(taskId);
  if (views.empty()) return;
  ipc_.command("[con_id=" + std::to_string(views.front().conId) + "] focus");
}

// Looks at least once, even with a `waitMs` of 0, then again after pauses of 10 ms until the
// deadline. Only a missing focus is waited for: a task without a view ends the wait at once with
// NoWindow.
KeyTarget SwayWindows::waitForFocus(std::int32_t taskId, int waitMs) {
  if (!X11Windows::isRunning(taskId)) return KeyTarget::NoProcess;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const auto all = ipc_.views();
    if (!all) return KeyTarget::Unreachable;
    const std::vector<SwayView> views = viewsOf(taskId, *all);
    if (views.empty()) return KeyTarget::NoWindow;
    const auto focused =
        std::find_if(views.begin(), views.end(), [](const SwayView& view) { return view.focused; });
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (focused != views.end()) {
      // The X server gets only the time that is left: of 500 ms, a view focused after 120 ms
      // leaves 380. The clamp turns an overrun into 0.
      if (focused->xwayland)
        return xwayland_.waitForFocus(taskId, static_cast<int>(std::max<long>(0, left.count())));
      return keyboard_.available() ? KeyTarget::Focused : KeyTarget::Unreachable;
    }
    if (left.count() <= 0) return KeyTarget::NotFocused;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// False also when the socket does not answer, so the callers then fall back to the virtual
// keyboard.
bool SwayWindows::focusedViewIsXWayland() {
  const auto all = ipc_.views();
  if (!all) return false;
  return std::any_of(all->begin(), all->end(),
                     [](const SwayView& view) { return view.focused && view.xwayland; });
}

void SwayWindows::sendKeys(const std::string& keys) {
  if (focusedViewIsXWayland())
    xwayland_.sendKeys(keys);
  else
    keyboard_.send(keys);
}

void SwayWindows::keyPress(int virtualKey) {
  const unsigned long keysym = X11Windows::keysymOfVirtualKey(virtualKey);
  if (!keysym) return;
  if (focusedViewIsXWayland())
    xwayland_.keyPress(virtualKey);
  else
    keyboard_.typeKeysym(static_cast<std::uint32_t>(keysym));
}

std::string SwayWindows::reachLimits() {
  if (!ipc_.views())
    return "Tavo cannot reach this sway session's IPC socket (" + ipc_.socketPath() +
           "), so it cannot find or bring to the front other programs' windows, and sends no "
           "keys.";
  if (!keyboard_.available())
    return "This sway session offers Tavo no virtual keyboard: keys reach only programs that "
           "run through XWayland.";
  return {};
}

void SwayWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Subscribed before the first look, so that no change between a look and the wait is missed.
  std::optional<SwayWindowEvents> events;
  if (waitMs > 0) events.emplace(ipc_.socketPath());
  for (;;) {
    takeFocusBackFrom(taskId);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return;
    // `events` holds a value here, because a `waitMs` of 0 or less has already returned above.
    // Without a working subscription the loop looks again after at most 50 ms.
    if (events->ok())
      events->wait(static_cast<int>(left));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(left, 50)));
  }
}

void SwayWindows::takeFocusBackFrom(std::int32_t taskId) {
  const auto all = ipc_.views();
  if (!all) return;
  const std::vector<SwayView> views = viewsOf(taskId, *all);
  if (std::none_of(views.begin(), views.end(), [](const SwayView& v) { return v.focused; }))
    return;  // the user has moved on: leave it
  const int self = ownPid_;
  const auto own = std::find_if(all->begin(), all->end(),
                                [self](const SwayView& view) { return view.pid == self; });
  if (own != all->end()) ipc_.command("[con_id=" + std::to_string(own->conId) + "] focus");
}

}  // namespace tavo
