// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/virtual_runtime.h"

#include <cmath>
#include <vector>

namespace tavo {

// Runs timers and scripted actions against a millisecond counter that moves only when a caller
// waits, sleeps or runs the loop. waitForEvents() and runFor() move the counter to the next due
// time and hand over to runDue(), while pumpEvents() runs what is due without moving it. Handlers
// may start and stop timers, schedule actions or sleep, so due work is collected before any of it
// runs.
VirtualRuntime::VirtualRuntime(double startSecondsSinceMidnight, std::chrono::sys_days today)
    : startSeconds_(startSecondsSinceMidnight), today_(today) {}

Runtime::TimerId VirtualRuntime::startTimer(int intervalMs, std::function<void()> fire) {
  const TimerId id = nextId_++;
  // The first firing comes one full interval from now.
  timers_[id] = Timer{intervalMs, nowMs_ + intervalMs, std::move(fire)};
  return id;
}

void VirtualRuntime::stopTimer(TimerId id) { timers_.erase(id); }

std::int64_t VirtualRuntime::nextDue() const {
  std::int64_t due = -1;
  for (const auto& [id, t] : timers_)
    if (due < 0 || t.dueMs < due) due = t.dueMs;
  if (!actions_.empty() && (due < 0 || actions_.begin()->first < due))
    due = actions_.begin()->first;
  return due;
}

void VirtualRuntime::runDue() {
  // Collect first: what a handler schedules for now runs at the next pump, as in a real event loop.
  struct Due {
    std::int64_t at;
    TimerId timer;  // 0 for an action
    std::function<void()> action;
  };
  std::vector<Due> due;
  for (auto it = actions_.begin(); it != actions_.end() && it->first <= nowMs_;) {
    // Actions leave the queue before any handler runs, so a nested pump cannot run them again.
    // Timers are noted by id only, since an earlier handler may stop them.
    due.push_back({it->first, 0, std::move(it->second.run)});
    it = actions_.erase(it);
  }
  for (auto& [id, t] : timers_)
    if (t.dueMs <= nowMs_) due.push_back({t.dueMs, id, nullptr});
  // Stable, so at equal times actions precede timers, and timers keep the order of their ids.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  for (auto& d : due) {
    if (d.timer == 0) {
      d.action();
      continue;
    }
    auto it = timers_.find(d.timer);
    if (it == timers_.end() || it->second.dueMs > nowMs_)
      continue;  // stopped or restarted meanwhile
    Timer& t = it->second;
    // A late timer fires once and then keeps its rhythm, as timers of a busy event loop do.
    const std::int64_t late = nowMs_ - t.dueMs;
    // With interval 100, due at 300 and now 550, late is 250 and the step is (2 + 1) * 100, so the
    // next firing is at 600. This is set before the call because `t` no longer exists if the
    // handler stops the timer.
    t.dueMs += (late / t.intervalMs + 1) * t.intervalMs;
    auto fire = t.fire;  // the handler may stop this timer
    fire();
  }
}

void VirtualRuntime::pumpEvents() {
  ++pumps_;
  runDue();
}

void VirtualRuntime::waitForEvents(double maxSeconds) {
  ++pumps_;
  const std::int64_t limit = nowMs_ + std::max<std::int64_t>(0, std::llround(maxSeconds * 1000.0));
  const std::int64_t due = nextDue();
  // From 1000 with a limit of 1500, something due at 1200 ends the wait at 1200. Something overdue
  // since 900 leaves the clock at 1000, as time never runs backwards here.
  nowMs_ = (due >= 0 && due < limit) ? std::max(due, nowMs_) : limit;
  runDue();
}

void VirtualRuntime::sleep(int milliseconds) { nowMs_ += std::max(0, milliseconds); }

void VirtualRuntime::pumpUserInput() {
  // Collected first, so an action that schedules another for now leaves it to the next call.
  std::vector<std::function<void()>> due;
  for (auto it = actions_.begin(); it != actions_.end() && it->first <= nowMs_;) {
    due.push_back(std::move(it->second.run));
    it = actions_.erase(it);
  }
  for (auto& action : due) action();
}

float VirtualRuntime::secondsSinceMidnight() {
  // Wraps at midnight: a start at 86390 plus 20 elapsed seconds gives 10.
  const double t = std::fmod(startSeconds_ + now(), 86400.0);
  return static_cast<float>(t);
}

void VirtualRuntime::at(double seconds, std::function<void()> action) {
  // Rounded to whole milliseconds, the unit of the clock: 1.25 seconds is 1250 ms from now.
  const std::int64_t due = nowMs_ + std::llround(seconds * 1000.0);
  actions_.emplace(due, Action{due, std::move(action)});
}

void VirtualRuntime::runFor(double seconds) {
  const std::int64_t end = nowMs_ + std::llround(seconds * 1000.0);
  for (;;) {
    const std::int64_t due = nextDue();
    if (due < 0 || due > end) break;
    nowMs_ = std::max(due, nowMs_);
    runDue();
  }
  // A handler that sleeps may already have carried the clock past the end, and it must not be set
  // back.
  nowMs_ = std::max(nowMs_, end);
}

std::string VirtualRuntime::localeDateTime(const CalendarTime& v, DateTimeParts parts) {
  const std::string date =
      std::to_string(v.month) + "/" + std::to_string(v.day) + "/" + std::to_string(v.year);
  // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 shows as 1.
  const int hour12 = v.hour % 12 == 0 ? 12 : v.hour % 12;
  auto twoDigits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  const std::string time = std::to_string(hour12) + ":" + twoDigits(v.minute) + ":" +
                           twoDigits(v.second) + (v.hour < 12 ? " AM" : " PM");
  switch (parts) {
    case DateTimeParts::Date:
      return date;
    case DateTimeParts::Time:
      return time;
    case DateTimeParts::DateAndTime:
      break;
  }
  return date + " " + time;
}

}  // namespace tavo
