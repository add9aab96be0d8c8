// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"

namespace tavo {

inline constexpr double kMinute = 60;
inline const char* const kSound = "/data/chime.wav";

// A started main window on the fakes, its program folder a temporary one.
struct TimerRig {
  TimerRig() {
    fd.system.folder = folder.path();
    app.Form_Load();
  }

  // The plays as (virtual seconds, looping).
  std::vector<std::pair<double, bool>> plays() const {
    std::vector<std::pair<double, bool>> result;
    for (const auto& p : fd.sound.plays) result.emplace_back(p.time, p.looping);
    return result;
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> result;
    for (const auto& b : fd.dialogs.boxes) result.push_back(b.request.text);
    return result;
  }
  // Runs the menu item of that name, as its shortcut does.
  void menu(const std::string& name) {
    for (MenuItem& item : form.menu)
      if (item.name == name) item.onClick();
  }
  void answer(std::initializer_list<BoxAnswer> answers) {
    fd.dialogs.answers.insert(fd.dialogs.answers.end(), answers);
  }

  TestFolder folder;
  FakeDesktop fd;
  MainController app{fd.desktop, {"help@tavo.example", "help.html", kSound}};
  Form1& form = app.form;
};

}  // namespace tavo
