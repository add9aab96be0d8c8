#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>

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
  float secondsSinceMidnight() override;
  std::chrono::sys_days today() override;
  // In the locale of the desktop (the environment's LC_TIME, LANG).
  std::string localeDateTime(const CalendarTime& value, DateTimeParts parts) override;

 private:
  void yieldHook() {
    if (beforeYield_) beforeYield_();
  }

  std::function<void()> beforeYield_;
  HandlerRunner runHandler_;
  std::map<TimerId, std::unique_ptr<QTimer>> timers_;
  TimerId nextId_ = 1;
  std::unique_ptr<QTimer> wake_;
};

// `value` as `locale` writes it: its short date with the year in four digits, its short time with
// the seconds added.
std::string localeDateTime(const QLocale& locale, const CalendarTime& value, DateTimeParts parts);

}  // namespace tavo
