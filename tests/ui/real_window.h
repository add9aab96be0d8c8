// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include "app/main_controller.h"
#include "app/mixer_connection.h"
#include "platform/fake/fake_desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/linux/x11/x11_shell.h"
#include "platform/qt/qt_runtime.h"
#include "test_folder.h"
#include "ui/form_view.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/x11_input.h"

namespace tavo::test {

// The main window shown on the test display, on the real Qt runtime, dialogs and window shell and
// the given mixer; the launcher, the windows of other programs and the sound are fakes unless a
// test names the real ones.
template <typename LauncherT = FakeLauncher, typename WindowsT = NoWindows,
          typename SoundT = FakeSound>
struct RealWindowWith {
  explicit RealWindowWith(Mixer& mixer, BuildInfo build = {"help@tavo.example", "help.html"})
      : mixer(mixer), app(desktop, std::move(build)) {
    system.folder = folder.path();
    FormView::attachRuntime(runtime);
    app.Form_Load();
    // The mixer opens in the background; the tests start once it has answered.
    waitUntil([&] { return !app.mixerConnection().opening(); }, 10s);
    FormView::refreshAll();
    window.show();
    dialogs.setMainWindow(&window);
    shell.setMainWindow(&window);
    waitUntil([&] { return window.isActiveWindow(); });
  }

  QWidget* widget(const char* name) { return window.view().findChild<QWidget*>(name); }

  TestFolder folder;
  QtRuntime runtime;
  QtDialogs dialogs;
  LauncherT launcher;
  WindowsT windows;
  X11Shell shell;
  NoPlayer player;
  SoundT sound;
  Mixer& mixer;
  FakeSystem system;
  Desktop desktop{runtime, dialogs, launcher, windows, shell, player, sound, mixer, system};
  MainController app;
  Form1& form = app.form;
  MainWindow window{app};
};

using RealWindow = RealWindowWith<>;

// A mixer that opens at once with a master volume at 40 % and reaches no sound server: for the
// window tests that need the volume controls usable but not what they change.
struct QuietMixerClock {
  VirtualRuntime clock;  // only for the times of the writes it records
};
struct QuietMixer : QuietMixerClock, FakeMixer {
  QuietMixer() : FakeMixer(clock) { addMasterVolume(0, 100, 40); }
};

}  // namespace tavo::test
