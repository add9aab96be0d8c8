// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"

struct _XDisplay;

namespace tavo {

class XTestKeys;

// Activation and keystrokes through an X server of its own connection: windows found by the
// process that owns them, keys typed with XTest. Reaches XWayland windows too; on a desktop
// without an X display nothing happens and `canReachOtherPrograms` says so.
class X11Windows : public Windows {
 public:
  // An empty name: the display of $DISPLAY. The connection opens at the first use.
  explicit X11Windows(std::string displayName = {});
  ~X11Windows() override;
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  // Brings the top-level window of the task, or of a process it started, to the front. No
  // window: nothing happens.
  void activate(std::int32_t taskId) override;
  // Types text in the send-keys notation into the focused window; returns once it is delivered.
  void sendKeys(const std::string& keys) override;
  // Press and release; keypad digits and point arrive as keypad keys whatever the NumLock state.
  void keyPress(int virtualKey) override;
  // Focused only while both the window manager's active window and the server's input focus
  // belong to the task's processes; polls every few milliseconds up to `waitMs`.
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) override;
  // Why keys reach no program here: no X display, or one without XTest.
  std::string reachLimits() override;
  // Woken by every change of the active window and every new window; without a window manager
  // that reports the active window, looks every 50 ms.
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

  // Types one keysym with the given modifiers held: modifiers down, key down and up, modifiers
  // up, then flush and sync so the key has been delivered on return. A keysym that needs Shift
  // or NumLock on its key gets it; NumLock is left as it was. `modifiers` are send-keys
  // `Modifier` bits. False when no key makes it.
  bool typeKeysym(unsigned long keysym, unsigned modifiers = 0);

  // The top-level window of the task or of one of its descendants; 0 when there is none.
  unsigned long findWindow(std::int32_t taskId);

 private:
  _XDisplay* display();
  bool hasXTest();
  bool hasXRes();
  // Gives the focus back to this program's window if a window of the task holds it.
  void takeFocusBackFrom(std::int32_t taskId);
  // Blocks until an event arrives on this connection or `ms` have passed; drops the events.
  void waitForEvent(int ms);
  unsigned long firstWindowOf(const std::vector<int>& pids);
  void activateWindow(unsigned long window);
  unsigned long focusedWindow();
  // Whether the active window and the input focus belong to the task or a process below it,
  // never to this program.
  bool focusIsWith(std::int32_t taskId);
  std::vector<unsigned long> topLevelWindows();
  // The processes a window names as its own and the X server knows as its client's.
  std::vector<int> ownersOf(unsigned long window);
  bool ownedBy(unsigned long window, const std::vector<int>& pids);
  bool ownedByTask(unsigned long window, std::int32_t taskId);
  bool ewmhWindowManagerRuns();
  unsigned long serverTime();

  std::string displayName_;
  _XDisplay* display_ = nullptr;
  bool openTried_ = false;
  bool xResKnown_ = false;
  bool hasXRes_ = false;
  bool xTestKnown_ = false;
  bool hasXTest_ = false;
  unsigned long timeWindow_ = 0;
  std::unique_ptr<XTestKeys> keys_;  // an unmapped window whose property changes give server times
};

}  // namespace tavo
