// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/qt/qt_runtime.h"

namespace tavo::test {

// The program on the real Qt runtime with a real launcher and windows backend, and fakes for
// everything else: for running a scan or a play cycle into real target programs.
class RealKeysProgram {
 public:
  RealKeysProgram(Launcher& launcher, Windows& windows, const std::string& folder)
      : desktop_{runtime_, dialogs_, launcher, windows, shell_, player_, sound_, mixer_, system_} {
    system_.folder = folder;
    app_ = std::make_unique<MainController>(desktop_, BuildInfo{"help@tavo.example", "help.html"});
  }

  Form1& form() { return app_->form; }

 private:
  VirtualRuntime unused_;
  QtRuntime runtime_;
  FakeDialogs dialogs_{unused_};
  FakeShell shell_;
  NoPlayer player_;
  FakeSound sound_;
  NoMixer mixer_;
  FakeSystem system_;
  Desktop desktop_;
  std::unique_ptr<MainController> app_;
};

}  // namespace tavo::test
