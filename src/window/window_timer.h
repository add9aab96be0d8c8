// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/runtime.h"

namespace tavo {

// A window timer: enabled state and interval owned by the program, ticks delivered by the runtime.
// Enabling a running timer leaves it running; disabling and enabling restarts its interval; a new
// interval on a running timer restarts it; a tick never runs inside the same timer's tick.
class WindowTimer {
 public:
  WindowTimer(Runtime& runtime, int intervalMs) : runtime_(runtime), interval_(intervalMs) {}
  ~WindowTimer() { setEnabled(false); }
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  std::function<void()> onTick;

  bool enabled() const { return id_ != 0; }
  int interval() const { return interval_; }
  void setEnabled(bool on);
  void setInterval(int ms);
  // Inside a tick: whether a tick fell due while this one ran (in a box it showed) and was not
  // delivered; each is handed out once, so a handler can count every interval that passed.
  bool takeMissedTick();

 private:
  void fire();

  Runtime& runtime_;
  int interval_;
  Runtime::TimerId id_ = 0;
  bool inTick_ = false;
  int missedTicks_ = 0;
};

}  // namespace tavo
