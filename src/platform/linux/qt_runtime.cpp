#include "platform/linux/qt_runtime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <cmath>

namespace tavo {

QtRuntime::QtRuntime() : wake_(std::make_unique<QTimer>()) {
  wake_->setSingleShot(true);
  wake_->setTimerType(Qt::PreciseTimer);
  // The wake-up only has to interrupt the dispatcher's wait; it does nothing itself.
  QObject::connect(wake_.get(), &QTimer::timeout, [] {});
}

QtRuntime::~QtRuntime() = default;

Runtime::TimerId QtRuntime::startTimer(int intervalMs, std::function<void()> fire) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(intervalMs);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, [this, fire = std::move(fire)] {
    if (runHandler_) {
      runHandler_(fire);
    } else {
      fire();
    }
  });
  timer->start();
  const TimerId id = nextId_++;
  timers_[id] = std::move(timer);
  return id;
}

void QtRuntime::stopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // A timer may be stopped from its own tick: delete it once control is back in the event loop.
  it->second->stop();
  it->second.release()->deleteLater();
  timers_.erase(it);
}

void QtRuntime::pumpEvents() {
  yieldHook();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtRuntime::waitForEvents(double maxSeconds) {
  yieldHook();
  const int ms = static_cast<int>(std::ceil(std::max(0.0, maxSeconds) * 1000.0));
  wake_->start(ms);
  // Blocks until at least one event (the wake-up at the latest) has been handled.
  QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents |
                                                      QEventLoop::WaitForMoreEvents);
  wake_->stop();
}

void QtRuntime::sleep(int milliseconds) {
  yieldHook();
  QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds)));
}

float QtRuntime::secondsSinceMidnight() {
  return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

std::string QtRuntime::date() {
  return QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toStdString();
}

}  // namespace tavo
