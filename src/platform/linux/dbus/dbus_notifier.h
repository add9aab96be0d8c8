// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>

#include "platform/desktop.h"

namespace tavo {

// Desktop notifications through the freedesktop notification service on the session bus. The
// call is sent without waiting for its answer, so a missing service costs nothing.
class DBusNotifier : public Notifier {
 public:
  explicit DBusNotifier(QDBusConnection bus);
  void notify(const std::string& summary, const std::string& body) override;

 private:
  QDBusConnection bus_;
};

}  // namespace tavo
