#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/linux/kwin_fake_keyboard.h"
#include "platform/linux/kwin_scripting.h"

namespace tavo {

class X11Windows;

// Activation and keystrokes on KDE Plasma's KWin: windows are found by their process ids and
// activated through scripts of ours that KWin runs, and typed into through KWin's fake input.
// Windows of programs that run through XWayland are typed into through the X server (XTest), as
// on X11, once KWin has made them active.
class KWinWindows : public Windows {
 public:
  // `busAddress` is the session bus KWin serves (empty: this session's), `waylandDisplay` its
  // display (empty: $WAYLAND_DISPLAY), `xwayland` reaches the XWayland server this program runs
  // on. The windows of `ownPid` are this program's own: 0 stands for this process.
  KWinWindows(std::string busAddress, std::string waylandDisplay, X11Windows& xwayland,
              int ownPid = 0);

  void activate(std::int32_t taskId) override;
  // Focused once KWin's active window is one of the task's; for an XWayland window the X
  // server's focus must be with it as well. Woken by KWin's changes of the active window. A KWin
  // that does not answer in time makes it `Unreachable`; a look takes at most `kLookMs` even
  // when `waitMs` is shorter.
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) override;
  // Both type into the window KWin has made active, the XWayland way for XWayland windows.
  void sendKeys(const std::string& keys) override;
  void keyPress(int virtualKey) override;
  // Empty when KWin answers and takes keys from this program.
  std::string reachLimits() override;
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

  // The windows of the task and of the processes below it, never this program's own; nothing
  // when KWin did not answer.
  std::optional<std::vector<KWinWindow>> windowsOf(std::int32_t taskId);

  static constexpr int kLookMs = 250;

 private:
  std::vector<KWinWindow> windowsOf(std::int32_t taskId, const std::vector<KWinWindow>& all);
  bool activeWindowIsXWayland();
  KWinScripting::Clock::time_point lookDeadline(int waitMs) const;

  KWinScripting scripting_;
  KWinFakeKeyboard keyboard_;
  X11Windows& xwayland_;
  int ownPid_;
  // Whether the window the last focus check found focused is an XWayland one.
  std::optional<bool> focusedIsXWayland_;
};

}  // namespace tavo
