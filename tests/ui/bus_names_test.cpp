// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/bus_names.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaProperty>

#include "session/dbus_service.h"

namespace tavo {
namespace {

// Holds the D-Bus service and its clients to the names listed in dbus_names. One test reads the
// exported members from the service's Qt meta-object; the other sends a status through
// busProperties() and back through statusFromBusProperties(). Lists are sorted before they are
// compared, so order does not count but a missing, extra or doubled name does.
QStringList sorted(QStringList names) {
  names.sort();
  return names;
}

TEST(BusNames, TheServiceExportsExactlyTheNamedInterfaceMethodsAndProperties) {
  const QMetaObject& meta = DBusService::staticMetaObject;
  QStringList properties, methods;
  // Starting at the offset leaves out what is inherited, such as QObject's objectName.
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
    properties << QString::fromLatin1(meta.property(i).name());
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
    const QMetaMethod method = meta.method(i);
    // Signals and slots that are not public are left out of the comparison.
    if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public)
      methods << QString::fromLatin1(method.name());
  }
  EXPECT_EQ(sorted(properties), sorted(dbus_names::kProperties));
  EXPECT_EQ(sorted(methods), sorted(dbus_names::kMethods));
  EXPECT_EQ(QString::fromLatin1(meta.classInfo(meta.indexOfClassInfo("D-Bus Interface")).value()),
            dbus_names::kInterface);
}

TEST(BusNames, ClientsReadBackWhatTheServicePublishesAndAMissingPropertyAsNothingRunning) {
  const RemoteStatus running{true, 135, "no dim", "dim", true, 25, 60, "waiting", "programs"};
  const QVariantMap published = busProperties(running);
  EXPECT_EQ(sorted(published.keys()), sorted(dbus_names::kProperties));
  EXPECT_EQ(statusFromBusProperties(published), running);

  QVariantMap partial = published;
  partial.remove(dbus_names::kDimCycle);
  partial.remove(dbus_names::kMixer);
  partial.remove(dbus_names::kDimSecondsLeft);
  partial.remove(dbus_names::kDimLowers);  // a Tavo from before the choice
  // Starts as a copy, so the properties still present must come through unchanged; only the four
  // removed fall back, dimLowers for one from "programs" to "master".
  RemoteStatus expected = running;
  expected.dimLowers = "master";
  expected.dimCycle = "off";
  expected.mixer = "open";
  expected.dimSecondsLeft = 0;
  EXPECT_EQ(statusFromBusProperties(partial), expected);
}

}  // namespace
}  // namespace tavo
