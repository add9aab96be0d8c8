/*
 * Bundles the platform services and the caller's mixer into one Desktop. The main window is handed
 * over later, through attachMainWindow, to the dialogs and the shell.
 */
#include "ui/linux_desktop.h"

#include "ui/form_view.h"

namespace tavo {

LinuxDesktop::LinuxDesktop(Mixer& mixer) {
  FormView::attachRuntime(runtime_);
  desktop_ = std::make_unique<Desktop>(Desktop{runtime_, dialogs_, launcher_, windows_, shell_,
                                               player_, sound_, mixer, system_, notifier_});
}

LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::attachMainWindow(QWidget* window) {
  dialogs_.setMainWindow(window);
  shell_.setMainWindow(window);
}

}  // namespace tavo
