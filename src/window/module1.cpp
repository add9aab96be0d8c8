// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/module1.h"

namespace tavo {

namespace {
constexpr float kSecondsPerDay = 86400.0f;
}

void Module1::waitsec(std::int16_t seconds) {
  waitsec(seconds, [this](double maxSeconds) { runtime_.waitForEvents(maxSeconds); });
}

void Module1::waitsec(std::int16_t seconds, const std::function<void(double)>& meanwhile) {
  Runtime& runtime = runtime_;
  const float start = runtime.secondsSinceMidnight();
  float end = start + static_cast<float>(seconds);
  // An end past midnight lies on the next day: first the clock must wrap (read below the start).
  bool waitForMidnight = false;
  if (end >= kSecondsPerDay) {
    end -= kSecondsPerDay;
    waitForMidnight = true;
  }
  for (;;) {
    const float now = runtime.secondsSinceMidnight();
    if (waitForMidnight && now < start) waitForMidnight = false;
    if (!waitForMidnight && now >= end) break;
    if (state_.stopflag != 0) {
      // A STOP made before the wait: one look at the pending events, then leave.
      runtime.pumpEvents();
      break;
    }
    const float remaining = waitForMidnight ? (kSecondsPerDay - now) + end : end - now;
    meanwhile(remaining);
    if (state_.stopflag != 0 || closing_()) break;
  }
  state_.stopflag = 0;
}

bool Module1::volserial(const std::string& root, std::int32_t& serial) {
  const auto value = system_.volumeSerial(root);
  if (!value) return false;
  serial = static_cast<std::int32_t>(*value);
  return true;
}

}  // namespace tavo
