#include "ui/external_controls.h"

#include "app/main_controller.h"
#include "ui/form_view.h"
#include "ui/main_window.h"

namespace tavo {

ExternalControls::ExternalControls(MainController& controller, MainWindow& window,
                                   QDBusConnection bus)
    : service_(std::make_unique<DBusService>(controller.remote(), window, bus)),
      tray_(TrayIcon::createIfAvailable(controller.remote(), window)) {
  if (bus.isConnected()) service_->exportObject();
  // Compared after each refresh of the window: no timer of its own.
  QObject::connect(&window.view(), &FormView::refreshed, service_.get(), [this] {
    service_->publishChanges();
    if (tray_) tray_->refresh();
  });
}

ExternalControls::~ExternalControls() = default;

}  // namespace tavo
