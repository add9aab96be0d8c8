// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"

namespace tavo {

// Mixer writes as (virtual seconds, raw value).
using Writes = std::vector<std::pair<double, std::uint32_t>>;

// A started main window whose master volume runs 0..100, so percent and raw value agree; without
// a level, a desktop that has no mixer.
struct VolumeRig {
  explicit VolumeRig(std::optional<std::uint32_t> master = 40) {
    fd.system.folder = folder.path();
    if (master) fd.mixer.addMasterVolume(0, 100, *master);
    app.Form_Load();
  }
  Writes writes() const {
    Writes result;
    for (const auto& w : fd.mixer.writes) result.emplace_back(w.time, w.value);
    return result;
  }

  TestFolder folder;
  FakeDesktop fd;
  MainController app{fd.desktop, {"help@tavo.example", "help.html"}};
  Form1& form = app.form;
};

}  // namespace tavo
