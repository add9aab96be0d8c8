// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications reach a notification service on a private session bus; without one
// nothing happens and nothing waits.
#include "platform/linux/dbus/dbus_notifier.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>

#include "notification_server.h"
#include "private_bus.h"
#include "wait.h"

namespace tavo {
namespace {

using test::waitUntil;
using namespace std::chrono_literals;

class DBusNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.started()) << "dbus-daemon did not start";
    client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                           QStringLiteral("notifier-client"));
    ASSERT_TRUE(client.isConnected());
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus(QStringLiteral("notifier-client"));
  }

  test::PrivateSessionBus bus;
  QDBusConnection client{QString()};
};

TEST_F(DBusNotifierTest, SendsSummaryAndBodyToTheNotificationService) {
  test::RecordingNotificationServer server(QString::fromStdString(bus.address()));
  ASSERT_TRUE(server.start());
  DBusNotifier notifier(client);
  notifier.notify("Ad break over", "The volume is back at 40 %.");
  notifier.notify("Second", "käse & <b>");
  ASSERT_TRUE(waitUntil([&] { return server.received.size() == 2; }));
  EXPECT_EQ(server.received[0].appName, "Tavo");
  EXPECT_EQ(server.received[0].summary, "Ad break over");
  EXPECT_EQ(server.received[0].body, "The volume is back at 40 %.");
  EXPECT_EQ(server.received[1].body, QString::fromUtf8("käse & <b>"));
}

TEST_F(DBusNotifierTest, WithoutANotificationServiceReturnsAtOnce) {
  DBusNotifier notifier(client);
  // The bus is held stopped meanwhile: a notify that waited for an answer, even the bus's own that
  // nobody has the name, would wait for D-Bus's 25 s reply timeout.
  ASSERT_EQ(::kill(bus.pid(), SIGSTOP), 0);
  const auto start = std::chrono::steady_clock::now();
  const auto waited = [&] { return std::chrono::steady_clock::now() - start >= 10s; };
  for (int i = 0; i < 20 && !waited(); ++i) notifier.notify("Nobody", "listens");
  EXPECT_FALSE(waited()) << "a notify waited for the bus";
  ::kill(bus.pid(), SIGCONT);
}

}  // namespace
}  // namespace tavo
