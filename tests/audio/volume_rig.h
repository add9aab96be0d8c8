// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// `Rig` with Setup's choice to lower only the programs Tavo drives: the target task has a player
// below it, and a program of the user's own plays beside it.
template <class Rig>
struct WithProgramStreams : Rig {
  WithProgramStreams() {
    this->form.state.dimprograms = 1;
    this->form.Text2.text = std::to_string(kTask);
    this->fd.streams.parents[kPlayer] = kTask;
    tv = this->fd.streams.open(kPlayer, 40000);
    mine = this->fd.streams.open(kOther, 50000);
  }
  // The writes to stream `id` as (virtual seconds, first channel's value).
  Writes writesTo(std::uint32_t id) const {
    Writes result;
    for (const auto& w : this->fd.streams.writes)
      if (w.id == id) result.emplace_back(w.time, w.volume[0]);
    return result;
  }
  static constexpr std::int64_t kTask = 2424, kPlayer = 2425, kOther = 77;
  std::uint32_t tv = 0, mine = 0;
};

}  // namespace tavo
