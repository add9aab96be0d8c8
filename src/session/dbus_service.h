// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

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
// Once exported, the node lives on a thread of its own: a property is read there from the state
// the window published last, at once even while a handler waits a second between its event
// passes (a dim); a press goes to the window's thread and waits for it as a click would.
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

  // Puts the object on the bus at its path where exportNode() has not, and moves it to `thread`,
  // which runs until the node is deleted; false when the bus refused it.
  bool exportObject(QThread& thread);
  // Takes the object off the bus and drops the presses on their way to the window; on the
  // window's thread, before the node is deleted on its own.
  void withdraw();
  // Publishes the state and sends PropertiesChanged for what differs from the last time. Called
  // after every handled event.
  void publishChanges();

  // What the window published last; on any thread.
  RemoteStatus published() const;
  bool dimRunning() const { return published().dimRunning; }
  int dimSecondsLeft() const { return published().dimSecondsLeft; }
  QString dimCycle() const { return QString::fromStdString(published().dimCycle); }
  QString playCycle() const { return QString::fromStdString(published().playCycle); }
  bool workTimerRunning() const { return published().workTimerRunning; }
  int workTimerMinutes() const { return published().workTimerMinutes; }
  int workTimerTotal() const { return published().workTimerTotal; }
  QString mixer() const { return QString::fromStdString(published().mixer); }
  QString dimLowers() const { return QString::fromStdString(published().dimLowers); }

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
  // On the window's thread: `call`, the message to answer, none for a call from this program.
  void press(RemoteAction action, const std::optional<QDBusMessage>& call);
  void raise(const std::optional<QDBusMessage>& call);
  // Runs `work` on the window's thread with the call to answer: at once for a call from there,
  // at its next event pass for one from the bus.
  void onWindowThread(std::function<void(const std::optional<QDBusMessage>& call)> work);
  void refuse(const QString& errorName, const QString& message);
  static QString errorNameOf(const RemoteRefusal& refusal);

  DBusNode& node_;
  RemoteControl& remote_;
  QWidget& window_;
  QDBusConnection bus_;
  // On the window's thread, for what runs there; none once withdrawn.
  std::unique_ptr<QObject> windowSide_ = std::make_unique<QObject>();
  QMutex windowSideLock_;
  mutable QMutex publishedLock_;
  RemoteStatus published_;
  bool exported_ = false;
};

}  // namespace tavo
