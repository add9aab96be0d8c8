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
  // $WAYLAND_DISPLAY), `xwayland` reaches the XWayland server this program runs on.
  SwayWindows(std::string swaySocket, std::string waylandDisplay, X11Windows& xwayland);

  void activate(std::int32_t taskId) override;
  // Focused once the compositor's focused view is one of the task's; for an XWayland view the X
  // server's focus must be with it as well. Polls every few milliseconds up to `waitMs`.
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) override;
  // Both type into the view the compositor has focused now, the XWayland way for XWayland views.
  void sendKeys(const std::string& keys) override;
  void keyPress(int virtualKey) override;
  bool canReachOtherPrograms() override;
  std::string reachLimits() override;
  void keepFocusFrom(std::int32_t taskId) override;

  // The views of the task and of the processes below it, never this program's own.
  std::vector<SwayView> viewsOf(std::int32_t taskId);

 private:
  std::vector<SwayView> viewsOf(std::int32_t taskId, const std::vector<SwayView>& all);
  bool focusedViewIsXWayland();

  SwayIpc ipc_;
  WaylandKeyboard keyboard_;
  X11Windows& xwayland_;
};

}  // namespace tavo
