#pragma once

#include <QApplication>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/linux/qt_runtime.h"
#include "platform/linux/x11_shell.h"
#include "test_folder.h"
#include "ui/form_view.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/x11_input.h"

namespace tavo::test {

// The main window shown on the test display, on the real Qt runtime and dialogs and the given
// mixer; the services a test does not exercise are fakes.
struct RealWindow {
  explicit RealWindow(Mixer& mixer) : mixer(mixer) {
    system.folder = folder.path();
    FormView::attachRuntime(runtime);
    app.Form_Load();
    window.show();
    dialogs.setMainWindow(&window);
    shell.setMainWindow(&window);
    waitUntil([&] { return window.isActiveWindow(); });
  }

  QWidget* widget(const char* name) { return window.view().findChild<QWidget*>(name); }

  TestFolder folder;
  QtRuntime runtime;
  QtDialogs dialogs;
  FakeLauncher launcher;
  NoWindows windows;
  X11Shell shell;
  NoPlayer player;
  FakeSound sound;
  Mixer& mixer;
  FakeSystem system;
  Desktop desktop{runtime, dialogs, launcher, windows, shell, player, sound, mixer, system};
  MainController app{desktop, {"help@tavo.example", "help.html"}};
  Form1& form = app.form;
  MainWindow window{app};
};

}  // namespace tavo::test
