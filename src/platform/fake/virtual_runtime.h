// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/runtime.h"

namespace tavo {

// Virtual time for tests: timers and scripted user actions fire in time order, sleep advances the
// clock without running anything, a pump runs what is due. An hour passes in microseconds.
class VirtualRuntime : public Runtime {
 public:
  // The clock starts at `startSecondsSinceMidnight` of `today`.
  explicit VirtualRuntime(double startSecondsSinceMidnight = 12 * 3600.0,
                          std::chrono::sys_days today = std::chrono::year(2026) /
                                                        std::chrono::December / 22);

  TimerId startTimer(int intervalMs, std::function<void()> fire) override;
  void stopTimer(TimerId id) override;
  void pumpEvents() override;
  void waitForEvents(double maxSeconds) override;
  void sleep(int milliseconds) override;
  // Runs the scripted user actions that are due; timers wait.
  void pumpUserInput() override;
  float secondsSinceMidnight() override;
  std::chrono::sys_days today() override { return today_; }
  // Always as a US-English desktop writes it: 12/31/1899 1:30:00 AM.
  std::string localeDateTime(const CalendarTime& value, DateTimeParts parts) override;

  // Schedules a user action `seconds` from now (a click, a key, the window closing).
  void at(double seconds, std::function<void()> action);
  // The top-level event loop: runs everything due within the next `seconds`, then stops there.
  void runFor(double seconds);

  // Elapsed virtual time since construction, in seconds.
  double now() const { return static_cast<double>(nowMs_) / 1000.0; }
  int pumpCount() const { return pumps_; }
  int activeTimers() const { return static_cast<int>(timers_.size()); }

 private:
  struct Timer {
    int intervalMs;
    std::int64_t dueMs;
    std::function<void()> fire;
  };
  struct Action {
    std::int64_t dueMs;
    std::function<void()> run;
  };
  // The earliest due time of anything scheduled, or -1.
  std::int64_t nextDue() const;
  // Runs everything due at or before now, each once, earliest first.
  void runDue();

  std::int64_t nowMs_ = 0;
  double startSeconds_;
  std::chrono::sys_days today_;
  std::map<TimerId, Timer> timers_;
  std::multimap<std::int64_t, Action> actions_;
  TimerId nextId_ = 1;
  std::uint64_t nextSeq_ = 0;
  int pumps_ = 0;
};

}  // namespace tavo
