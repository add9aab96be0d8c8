// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <memory>

#include "app/remote_control.h"
#include "session/bus_names.h"

class QWidget;

namespace tavo {

// The bus library stops reading a connection while the messages it holds pass 63 MB, and the
// toolkit never has it start again: one message that big would silence the service for good.
// Raised above the largest message the protocol allows, no message can.
void keepReadingWhateverArrives(QDBusConnection& bus);

// The object on the bus. The bus tells the calls' context to the object an adaptor adapts.
class DBusNode : public QObject, public QDBusContext {
  Q_OBJECT
};

// The object put on the bus at its path, before its service exists: a call that comes while the
// program starts waits in the queue until the event loop runs, when the service answers it, where
// a path without an object would be an error. Null when the bus refused the path.
std::unique_ptr<DBusNode> exportNode(QDBusConnection& bus);

// The running window on the session bus: one method per action, read-only properties for what
// runs, and PropertiesChanged when they change. The names are those of `dbus_names`.
// An adaptor of a node of its own, so that the bus answers a question about any other interface
// of the object with the standard unknown-interface error.
class DBusService : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.tavo.Tavo")
  Q_PROPERTY(bool DimRunning READ dimRunning)
  Q_PROPERTY(int DimSecondsLeft READ dimSecondsLeft)
  Q_PROPERTY(QString DimCycle READ dimCycle)
  Q_PROPERTY(QString PlayCycle READ playCycle)
  Q_PROPERTY(bool WorkTimerRunning READ workTimerRunning)
  Q_PROPERTY(int WorkTimerMinutes READ workTimerMinutes)
  Q_PROPERTY(int WorkTimerTotal READ workTimerTotal)
  Q_PROPERTY(QString Mixer READ mixer)
  Q_PROPERTY(QString DimLowers READ dimLowers)

 public:
  // Made and owned by `node`, the object put on the bus.
  DBusService(DBusNode& node, RemoteControl& remote, QWidget& window, QDBusConnection bus);
  ~DBusService() override;

  // Puts the object on the bus at its path, where exportNode() has not; false when the bus
  // refused it.
  bool exportObject();
  // Sends PropertiesChanged for what differs from the last time. Called after every handled event.
  void publishChanges();

  bool dimRunning() const { return remote_.status().dimRunning; }
  int dimSecondsLeft() const { return remote_.status().dimSecondsLeft; }
  QString dimCycle() const { return QString::fromStdString(remote_.status().dimCycle); }
  QString playCycle() const { return QString::fromStdString(remote_.status().playCycle); }
  bool workTimerRunning() const { return remote_.status().workTimerRunning; }
  int workTimerMinutes() const { return remote_.status().workTimerMinutes; }
  int workTimerTotal() const { return remote_.status().workTimerTotal; }
  QString mixer() const { return QString::fromStdString(remote_.status().mixer); }
  QString dimLowers() const { return QString::fromStdString(remote_.status().dimLowers); }

 public slots:
  void Stop();
  void Dim();
  void ToggleDimCycle();
  void TogglePlayCycle();
  void StartScan();
  // "1h", "30m", "5m", "1m", "reset" or "pause".
  void WorkTimerPreset(const QString& name);
  void CountUpStart();
  void CountUpPause();
  void CountUpStop();
  // Brings the window to the front; a second start of the program asks for this.
  void Raise();

 private:
  // Runs the action's handler at once, as a user event of its own, so that a remote press takes
  // effect as fast as a click. The answer goes out when the handler first waits for events or
  // ends, so that a caller never waits for a dim of many minutes, or before a question it asks;
  // when the handler shows a notice first, as an error with the notice's text.
  void request(RemoteAction action);
  void refuse(const QString& errorName, const QString& message);
  static QString errorNameOf(const RemoteRefusal& refusal);

  DBusNode& node_;
  RemoteControl& remote_;
  QWidget& window_;
  QDBusConnection bus_;
  RemoteStatus published_;
  bool exported_ = false;
};

}  // namespace tavo
