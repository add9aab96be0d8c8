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
  if (bus.isConnected()) service_->exportObject();
  // Compared after each refresh of the window: no timer of its own.
  QObject::connect(&window.view(), &FormView::refreshed, service_, [this] {
    service_->publishChanges();
    if (tray_) tray_->refresh();
  });
}

ExternalControls::~ExternalControls() = default;

void ExternalControls::showTray() {
  if (!tray_) tray_ = std::make_unique<TrayIcon>(controller_.remote(), window_);
}

}  // namespace tavo
