// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/bus_names.h"

namespace tavo {

using namespace dbus_names;

// Carries a RemoteStatus across the bus as a map of named values and rebuilds it on the other
// side. Both functions use the same key constants, so a field added to one must be added to the
// other.
QVariantMap busProperties(const RemoteStatus& s) {
  return {
      {kDimRunning, s.dimRunning},
      {kDimSecondsLeft, s.dimSecondsLeft},
      {kDimCycle, QString::fromStdString(s.dimCycle)},
      {kPlayCycle, QString::fromStdString(s.playCycle)},
      {kWorkTimerRunning, s.workTimerRunning},
      {kWorkTimerMinutes, s.workTimerMinutes},
      {kWorkTimerTotal, s.workTimerTotal},
      {kMixer, QString::fromStdString(s.mixer)},
      {kDimLowers, QString::fromStdString(s.dimLowers)},
  };
}

RemoteStatus statusFromBusProperties(const QVariantMap& p) {
  const RemoteStatus none;
  // The defaults come from an untouched RemoteStatus sent through the same mapping, so a key the
  // sender left out reads as that field's own initial value.
  const QVariantMap defaults = busProperties(none);
  // Only a missing key falls back: a present value that cannot be converted gives Qt's zero, false
  // or empty string.
  auto value = [&](const QString& name) { return p.value(name, defaults.value(name)); };
  RemoteStatus s;
  s.dimRunning = value(kDimRunning).toBool();
  s.dimSecondsLeft = value(kDimSecondsLeft).toInt();
  s.dimCycle = value(kDimCycle).toString().toStdString();
  s.playCycle = value(kPlayCycle).toString().toStdString();
  s.workTimerRunning = value(kWorkTimerRunning).toBool();
  s.workTimerMinutes = value(kWorkTimerMinutes).toInt();
  s.workTimerTotal = value(kWorkTimerTotal).toInt();
  s.mixer = value(kMixer).toString().toStdString();
  // A Tavo from before the choice names none: it dims the master.
  s.dimLowers = value(kDimLowers).toString().toStdString();
  return s;
}

}  // namespace tavo
