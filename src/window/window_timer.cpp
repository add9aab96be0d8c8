// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_timer.h"

namespace tavo {

void WindowTimer::setEnabled(bool on) {
  if (on == enabled()) return;
  if (on) {
    // An interval of 0 keeps a timer from ticking, as in the classic toolkit.
    id_ = interval_ > 0 ? runtime_.startTimer(interval_, [this] { fire(); }) : -1;
  } else {
    // The id -1 means enabled without a runtime timer, so there is nothing to stop.
    if (id_ > 0) runtime_.stopTimer(id_);
    id_ = 0;
    missedTicks_ = 0;
  }
}

void WindowTimer::setInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled()) {
    setEnabled(false);
    setEnabled(true);
  }
}

bool WindowTimer::takeMissedTick() {
  if (missedTicks_ == 0) return false;
  --missedTicks_;
  return true;
}

void WindowTimer::fire() {
  if (!onTick) return;
  if (inTick_) {
    ++missedTicks_;
    return;
  }
  inTick_ = true;
  missedTicks_ = 0;
  onTick();
  inTick_ = false;
  // Missed ticks the handler did not take are dropped.
  missedTicks_ = 0;
}

}  // namespace tavo
