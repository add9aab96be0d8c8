// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tests wait for a condition, never for a stretch of time: `waitUntil` returns as soon as the
// condition holds, and gives up at the deadline. Where the process has an application object its
// events are handled meanwhile, so that what the condition looks at can change.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>

namespace tavo::test {

using namespace std::chrono_literals;

// Returns whether `done` held before `within` ran out.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds within = 10s) {
  const QDeadlineTimer deadline(within);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    if (QCoreApplication::instance() != nullptr &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QThread::msleep(5);
  }
  return true;
}

// Returns once the events posted to this thread before the call have been handled: whatever the
// code under test left to run "once control is back in the event loop" has run.
inline bool postedEventsHandled(std::chrono::milliseconds within = 10s) {
  const auto handled = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
  return waitUntil([&] { return *handled; }, within);
}

}  // namespace tavo::test
