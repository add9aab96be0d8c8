// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "app/remote_control.h"

namespace tavo {

// The running window on the session bus, named once for the service and its clients. The
// adaptor's declarations must spell the same names for the meta-object compiler; a test holds
// them to these.
namespace dbus_names {
inline const QString kService = QStringLiteral("org.tavo.Tavo");
inline const QString kPath = QStringLiteral("/org/tavo/Tavo");
inline const QString kInterface = QStringLiteral("org.tavo.Tavo");
inline const QString kDisabledError = QStringLiteral("org.tavo.Tavo.Error.Disabled");
inline const QString kBusyError = QStringLiteral("org.tavo.Tavo.Error.Busy");
// The handler refused its input with a message box; the message is the box's text.
inline const QString kFailedError = QStringLiteral("org.tavo.Tavo.Error.Failed");
inline const QString kUnknownPresetError = QStringLiteral("org.tavo.Tavo.Error.UnknownPreset");

inline const QString kStop = QStringLiteral("Stop");
inline const QString kDim = QStringLiteral("Dim");
inline const QString kToggleDimCycle = QStringLiteral("ToggleDimCycle");
inline const QString kTogglePlayCycle = QStringLiteral("TogglePlayCycle");
inline const QString kStartScan = QStringLiteral("StartScan");
inline const QString kWorkTimerPreset = QStringLiteral("WorkTimerPreset");
inline const QString kCountUpStart = QStringLiteral("CountUpStart");
inline const QString kCountUpPause = QStringLiteral("CountUpPause");
inline const QString kCountUpStop = QStringLiteral("CountUpStop");
inline const QString kRaise = QStringLiteral("Raise");
inline const QStringList kMethods{kStop,           kDim,
                                  kToggleDimCycle, kTogglePlayCycle,
                                  kStartScan,      kWorkTimerPreset,
                                  kCountUpStart,   kCountUpPause,
                                  kCountUpStop,    kRaise};

inline const QString kDimRunning = QStringLiteral("DimRunning");
inline const QString kDimSecondsLeft = QStringLiteral("DimSecondsLeft");
inline const QString kDimCycle = QStringLiteral("DimCycle");
inline const QString kPlayCycle = QStringLiteral("PlayCycle");
inline const QString kWorkTimerRunning = QStringLiteral("WorkTimerRunning");
inline const QString kWorkTimerMinutes = QStringLiteral("WorkTimerMinutes");
inline const QString kWorkTimerTotal = QStringLiteral("WorkTimerTotal");
inline const QString kMixer = QStringLiteral("Mixer");
inline const QString kDimLowers = QStringLiteral("DimLowers");
inline const QStringList kProperties{
    kDimRunning,       kDimSecondsLeft, kDimCycle, kPlayCycle, kWorkTimerRunning,
    kWorkTimerMinutes, kWorkTimerTotal, kMixer,    kDimLowers};
}  // namespace dbus_names

// What runs, as the properties on the bus, by name.
QVariantMap busProperties(const RemoteStatus& status);
// And back, as a client reads them; a property that is missing keeps its value of nothing running.
RemoteStatus statusFromBusProperties(const QVariantMap& properties);

}  // namespace tavo
