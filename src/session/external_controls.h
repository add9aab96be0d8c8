// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QThread>
#include <memory>

#include "session/dbus_service.h"
#include "session/tray_icon.h"

namespace tavo {

class MainController;
class MainWindow;

// Everything that drives the window from outside it: the D-Bus service and the tray icon, both
// brought up to date after every handled event, tick and wait.
class ExternalControls {
 public:
  // Exports the service on `bus` when it is connected: calls that come while the program starts
  // wait in the queue until its event loop runs. The tray icon waits for showTray().
  // `node`: the object exportNode() put on the bus already; none, one of its own.
  ExternalControls(MainController& controller, MainWindow& window, QDBusConnection bus,
                   std::unique_ptr<DBusNode> node = nullptr);
  ~ExternalControls();

  // Shows the tray icon, in a tray that runs now or starts later. Once.
  void showTray();

  DBusService& service() { return *service_; }
  TrayIcon* tray() { return tray_.get(); }

 private:
  // The service's questions are answered there; ends after the node's last call.
  QThread busThread_;
  std::unique_ptr<DBusNode> dbusNode_;  // owns the service
  DBusService* service_;
  MainController& controller_;
  MainWindow& window_;
  std::unique_ptr<TrayIcon> tray_;
  QMetaObject::Connection refreshed_;
};

}  // namespace tavo
