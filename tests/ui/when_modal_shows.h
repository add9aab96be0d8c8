// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <functional>
#include <utility>

#include "ui/x11_input.h"
#include "wait.h"

namespace tavo::test {

// Runs `act` from the event loop once a modal box or dialog has been shown, holds the focus and
// stands where the window manager put it, so that a test can answer a box that a handler opens
// and waits in. Once, and only while this object lives.
class WhenModalShows : public QObject {
 public:
  explicit WhenModalShows(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  ~WhenModalShows() override { qApp->removeEventFilter(this); }
  WhenModalShows(const WhenModalShows&) = delete;
  WhenModalShows& operator=(const WhenModalShows&) = delete;

  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() != QEvent::Show || !widget || !widget->isWindow() || !widget->isModal())
      return false;
    qApp->removeEventFilter(this);
    // Queued: it runs inside the box's own loop.
    QMetaObject::invokeMethod(
        this,
        [this, widget] {
          waitUntil([&] { return widget->isActiveWindow(); });
          settleWithWindowManager();  // clicks go where the box now stands
          act_(widget);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<void(QWidget*)> act_;
};

}  // namespace tavo::test
