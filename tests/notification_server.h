// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A desktop notification service of the tests' own: it owns the freedesktop notification name on
// a bus and records every notification it is sent.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <vector>

namespace tavo::test {

// Puts a virtual object on a bus connection of its own and answers `Notify` calls, so that a test
// can look at what a client sent. A test calls start() first, since nothing arrives before the
// path and the name are registered. From then on Qt passes calls for the path to handleMessage(),
// which adds an entry to `received` and replies with an id.
class RecordingNotificationServer : public QDBusVirtualObject {
 public:
  struct Notification {
    QString appName;
    QString summary;
    QString body;
  };

  // Connects to the bus at `address` on a connection of its own.
  explicit RecordingNotificationServer(const QString& address)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("notification-server"))) {}
  // Qt keeps a named connection until it is disconnected by name; without this a later server in
  // the same process would be handed the old connection.
  ~RecordingNotificationServer() override {
    bus_.unregisterObject(kPath);
    bus_.unregisterService(kName);
    QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
  }

  bool start() {
    // The object goes up before the name is taken, so a client that sees the name finds something
    // to answer it.
    return bus_.isConnected() && bus_.registerVirtualObject(kPath, this) &&
           bus_.registerService(kName);
  }

  std::vector<Notification> received;

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\"><method name=\"Notify\">"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"out\"/></method></interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Returning false leaves the call to Qt, which answers with an error. Past this check,
    // args[0], args[3] and args[4] exist and are strings.
    if (message.interface() != QStringLiteral("org.freedesktop.Notifications") ||
        message.member() != QStringLiteral("Notify") || message.arguments().size() != 8 ||
        message.signature() != QStringLiteral("susssasa{sv}i"))
      return false;
    const QList<QVariant> args = message.arguments();
    received.push_back({args[0].toString(), args[3].toString(), args[4].toString()});
    // The id is the count after the append: 1 for the first notification, 2 for the second, never
    // 0.
    connection.send(message.createReply(QVariant::fromValue(static_cast<uint>(received.size()))));
    return true;
  }

 private:
  inline static const QString kName = QStringLiteral("org.freedesktop.Notifications");
  inline static const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
  QDBusConnection bus_;
};

}  // namespace tavo::test
