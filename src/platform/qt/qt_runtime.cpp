// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_runtime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tavo {

QtRuntime::QtRuntime() : wake_(std::make_unique<QTimer>()) {
  wake_->setSingleShot(true);
  wake_->setTimerType(Qt::PreciseTimer);
  // The wake-up only has to interrupt the dispatcher's wait; it does nothing itself.
  QObject::connect(wake_.get(), &QTimer::timeout, [] {});
}

QtRuntime::~QtRuntime() = default;

Runtime::TimerId QtRuntime::startTimer(int intervalMs, std::function<void()> fire) {
  const TimerId id = nextId_++;
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(intervalMs);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, [this, id] { tick(id); });
  timer->start();
  timers_[id] = Timer{std::move(timer), std::move(fire)};
  return id;
}

bool QtRuntime::holdingTicks() const {
  return holdLoopLevel_ >= 0 && QThread::currentThread()->loopLevel() == holdLoopLevel_;
}

void QtRuntime::tick(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (holdingTicks()) {
    if (std::find(heldTicks_.begin(), heldTicks_.end(), id) == heldTicks_.end())
      heldTicks_.push_back(id);
    return;
  }
  // The handler may stop this timer.
  const std::function<void()> fire = it->second.fire;
  if (runHandler_) {
    runHandler_(fire);
  } else {
    fire();
  }
}

void QtRuntime::stopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // A timer may be stopped from its own tick: delete it once control is back in the event loop.
  it->second.timer->stop();
  it->second.timer.release()->deleteLater();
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

void QtRuntime::pumpUserInput() {
  yieldHook();
  const int outerLevel = holdLoopLevel_;
  holdLoopLevel_ = QThread::currentThread()->loopLevel();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  holdLoopLevel_ = outerLevel;
  if (holdingTicks()) return;  // an outer pump still holds them
  // Zero timers run once control is back in an event loop, not inside this call.
  for (const TimerId id : std::exchange(heldTicks_, {}))
    QTimer::singleShot(0, wake_.get(), [this, id] { tick(id); });
}

void QtRuntime::sleep(int milliseconds) {
  yieldHook();
  QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds)));
}

float QtRuntime::secondsSinceMidnight() {
  return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

std::chrono::sys_days QtRuntime::today() {
  const QDate today = QDate::currentDate();
  return std::chrono::year(today.year()) / today.month() / today.day();
}

std::string QtRuntime::localeDateTime(const CalendarTime& value, DateTimeParts parts) {
  return tavo::localeDateTime(QLocale(), value, parts);
}

namespace {

// The short date format with a four-digit year: a year of 1899 must not read as 99.
QString dateFormatOf(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  if (!format.contains(QStringLiteral("yyyy")))
    format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return format;
}

// The short time format with the seconds after the minutes, with the separator that stands
// between the hours and the minutes ("h:mm AP" gives "h:mm:ss AP", "H.mm" gives "H.mm.ss").
QString timeFormatOf(const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::ShortFormat);
  if (format.contains(QLatin1Char('s'))) return format;
  const qsizetype minutes = format.indexOf(QStringLiteral("mm"));
  if (minutes < 0) return locale.timeFormat(QLocale::LongFormat);
  qsizetype separatorStart = minutes;
  while (separatorStart > 0 && !QStringLiteral("hHm").contains(format[separatorStart - 1]))
    --separatorStart;
  QString separator = format.mid(separatorStart, minutes - separatorStart);
  if (separator.isEmpty()) separator = QStringLiteral(":");
  format.insert(minutes + 2, separator + QStringLiteral("ss"));
  return format;
}

}  // namespace

std::string localeDateTime(const QLocale& locale, const CalendarTime& value, DateTimeParts parts) {
  const QDate date(value.year, value.month, value.day);
  const QTime time(value.hour, value.minute, value.second);
  QString text;
  switch (parts) {
    case DateTimeParts::Date:
      text = locale.toString(date, dateFormatOf(locale));
      break;
    case DateTimeParts::Time:
      text = locale.toString(time, timeFormatOf(locale));
      break;
    case DateTimeParts::DateAndTime:
      text = locale.toString(date, dateFormatOf(locale)) + QLatin1Char(' ') +
             locale.toString(time, timeFormatOf(locale));
      break;
  }
  return text.toStdString();
}

}  // namespace tavo
