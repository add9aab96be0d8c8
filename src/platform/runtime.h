// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace tavo {

// A calendar date and a time of day, for the desktop's rendering of a date-time.
struct CalendarTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};
enum class DateTimeParts { Date, Time, DateAndTime };

// Timers, event pumping, blocking sleep and the clock: one interface so that tests can run the
// whole program in virtual time.
class Runtime {
 public:
  using TimerId = int;

  virtual ~Runtime() = default;

  // A periodic timer; `fire` runs on the UI thread every `intervalMs` until stopped.
  virtual TimerId startTimer(int intervalMs, std::function<void()> fire) = 0;
  virtual void stopTimer(TimerId id) = 0;

  // Handles every pending event (clicks, ticks) and returns.
  virtual void pumpEvents() = 0;
  // Blocks until at least one event has been handled or `maxSeconds` have passed, whichever is
  // first. Lets a wait stay responsive without spinning.
  virtual void waitForEvents(double maxSeconds) = 0;
  // Blocks the thread; no event is handled meanwhile.
  virtual void sleep(int milliseconds) = 0;
  // Handles the user's pending input (clicks, keys, the window closing) and returns. A timer tick
  // that fell due meanwhile is held until control is back in an event loop, so that a STOP
  // clicked during a blocking step wins over the tick that would start the next one.
  virtual void pumpUserInput() = 0;

  // Local seconds since midnight.
  virtual float secondsSinceMidnight() = 0;
  // Today's local date.
  virtual std::chrono::sys_days today() = 0;
  // `value` as the desktop's locale writes it: its short date with a four-digit year, its time of
  // day with seconds.
  virtual std::string localeDateTime(const CalendarTime& value, DateTimeParts parts) = 0;
};

}  // namespace tavo
