#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/linux/sway_ipc.h"
#include "platform/linux/wayland_keyboard.h"

namespace tavo {

class X11Windows;

// Activation and keystrokes on sway and compositors that speak its IPC: windows are found by the
// process ids in the compositor's tree, focused through the IPC, and typed into with a virtual
// keyboard. Windows of programs that run through XWayland are typed into through the X server
// (XTest), as on X11, once the compositor has given them the focus.
class SwayWindows : public Windows {
 public:
  // `swaySocket` is the IPC socket ($SWAYSOCK), `waylandDisplay` the compositor's display (empty:
  // $WAYLAND_DISPLAY), `xwayland` reaches the XWayland server this program runs on. The windows
  // of `ownPid` are this program's own: 0 stands for this process.
  SwayWindows(std::string swaySocket, std::string waylandDisplay, X11Windows& xwayland,
              int ownPid = 0);

  void activate(std::int32_t taskId) override;
  // Focused once the compositor's focused view is one of the task's; for an XWayland view the X
  // server's focus must be with it as well. Polls every few milliseconds up to `waitMs`.
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) override;
  // Both type into the view the compositor has focused now, the XWayland way for XWayland views.
  void sendKeys(const std::string& keys) override;
  void keyPress(int virtualKey) override;
  // Empty when the IPC answers and the compositor takes keys from a virtual keyboard.
  std::string reachLimits() override;
  // Woken by the compositor's window events: focus changes and new windows.
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

  // The views of the task and of the processes below it, never this program's own.
  std::vector<SwayView> viewsOf(std::int32_t taskId);

 private:
  std::vector<SwayView> viewsOf(std::int32_t taskId, const std::vector<SwayView>& all);
  bool focusedViewIsXWayland();
  // Gives the focus back to this program's window if a view of the task holds it.
  void takeFocusBackFrom(std::int32_t taskId);

  SwayIpc ipc_;
  WaylandKeyboard keyboard_;
  X11Windows& xwayland_;
  int ownPid_;
};

}  // namespace tavo
