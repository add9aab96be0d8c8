// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/dbus/dbus_notifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace tavo {

DBusNotifier::DBusNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusNotifier::notify(const std::string& summary, const std::string& body) {
  if (!bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // A bus that could start a notification service on demand may; none is not an error here.
  const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tavo")}};
  call << QStringLiteral("Tavo") << 0u << QStringLiteral("tavo") << QString::fromStdString(summary)
       << QString::fromStdString(body) << QStringList() << hints << -1;
  bus_.send(call);
}

}  // namespace tavo
