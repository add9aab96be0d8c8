// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's start asks of the bus, through the toolkit's bus library; apart from the
// command line's calls, so that a command loads none of it.
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <cstdio>

#include "session/bus_names.h"
#include "session/command_line.h"

namespace tavo {

namespace {

// The window may be inside a blocking pause of a few seconds before it answers.
constexpr int kCallTimeoutMs = 10000;

}  // namespace

void registerDBusTypes() {
  qRegisterMetaType<QDBusArgument>();
  qRegisterMetaType<QDBusObjectPath>();
  qRegisterMetaType<QDBusSignature>();
  qRegisterMetaType<QDBusVariant>();
  qRegisterMetaType<QDBusUnixFileDescriptor>();
  qRegisterMetaType<QDBusMessage>();
  qRegisterMetaType<QDBusError>();
}

int raiseRunningInstance(QDBusConnection& bus) {
  QDBusMessage call = QDBusMessage::createMethodCall(dbus_names::kService, dbus_names::kPath,
                                                     dbus_names::kInterface, dbus_names::kRaise);
  // Only a Tavo that runs already counts; none is started for it.
  call.setAutoStartService(false);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return 0;
  std::fprintf(stderr,
               "tavo: another Tavo runs in this session but did not come to the front: %s\n",
               qPrintable(reply.errorMessage()));
  return 1;
}

}  // namespace tavo
