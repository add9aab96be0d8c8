// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/external_controls.h"

#include "app/main_controller.h"
#include "ui/form_view.h"
#include "ui/main_window.h"

namespace tavo {

ExternalControls::ExternalControls(MainController& controller, MainWindow& window,
                                   QDBusConnection bus, std::unique_ptr<DBusNode> node)
    : dbusNode_(node ? std::move(node) : std::make_unique<DBusNode>()),
      service_(new DBusService(*dbusNode_, controller.remote(), window, bus)),
      controller_(controller),
      window_(window) {
  if (bus.isConnected()) {
    busThread_.setObjectName(QStringLiteral("tavo-bus-service"));
    busThread_.start();
    service_->exportObject(busThread_);
  }
  // Compared after each refresh of the window: no timer of its own.
  refreshed_ = QObject::connect(&window.view(), &FormView::refreshed, &window.view(), [this] {
    service_->publishChanges();
    if (tray_) tray_->refresh();
  });
}

ExternalControls::~ExternalControls() {
  QObject::disconnect(refreshed_);
  service_->withdraw();
  if (busThread_.isRunning()) {
    // Deleted where the bus calls it, so that no call meets it half gone.
    DBusNode* node = dbusNode_.release();
    QMetaObject::invokeMethod(
        node, [node] { delete node; }, Qt::BlockingQueuedConnection);
    busThread_.quit();
    busThread_.wait();
  }
}

void ExternalControls::showTray() {
  if (!tray_) tray_ = std::make_unique<TrayIcon>(controller_.remote(), window_);
}

}  // namespace tavo
