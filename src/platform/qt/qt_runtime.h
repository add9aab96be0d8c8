// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/runtime.h"

class QLocale;
class QTimer;

namespace tavo {

// The runtime on Qt's event loop and the local clock.
class QtRuntime : public Runtime {
 public:
  QtRuntime();
  ~QtRuntime() override;

  // Runs before control passes to the event loop or a sleep, so the widgets show the current state.
  void setBeforeYield(std::function<void()> hook) { beforeYield_ = std::move(hook); }
  // Every timer tick runs through this, so that what a tick changes is drawn at once, as after a
  // click. Without one a tick runs bare.
  using HandlerRunner = std::function<void(const std::function<void()>&)>;
  void setHandlerRunner(HandlerRunner runner) { runHandler_ = std::move(runner); }

  TimerId startTimer(int intervalMs, std::function<void()> fire) override;
  void stopTimer(TimerId id) override;
  void pumpEvents() override;
  void waitForEvents(double maxSeconds) override;
  void sleep(int milliseconds) override;
  // Handles pending events; a tick of this runtime's timers that comes due in this event loop
  // meanwhile runs from the event loop afterwards, unless its timer has been stopped by then.
  // Ticks inside a dialog opened meanwhile run as usual.
  void pumpUserInput() override;
  float secondsSinceMidnight() override;
  std::chrono::sys_days today() override;
  // In the locale of the desktop (the environment's LC_TIME, LANG).
  std::string localeDateTime(const CalendarTime& value, DateTimeParts parts) override;

 private:
  void yieldHook() {
    if (beforeYield_) beforeYield_();
  }
  void tick(TimerId id);
  // Whether ticks are held now: inside pumpUserInput, but not in an event loop started inside it.
  bool holdingTicks() const;

  std::function<void()> beforeYield_;
  HandlerRunner runHandler_;
  struct Timer {
    std::unique_ptr<QTimer> timer;
    std::function<void()> fire;
  };
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;
  std::unique_ptr<QTimer> wake_;
  int holdLoopLevel_ = -1;  // the event loop level pumpUserInput runs in; -1 when not held
  std::vector<TimerId> heldTicks_;
};

// `value` as `locale` writes it: its short date with the year in four digits, its short time with
// the seconds added.
std::string localeDateTime(const QLocale& locale, const CalendarTime& value, DateTimeParts parts);

}  // namespace tavo
