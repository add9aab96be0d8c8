// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "audio/volume_rig.h"

namespace tavo {

// A started main window with a music player and a target program, and one time-ordered log of
// what reached them: "12.5 cmd 77 40046", "0.2 keys {F5}", "0 box WinAMP Not Found".
struct PlayerRig : VolumeRig {
  static std::string at(double t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", t);
    return buffer;
  }

  std::vector<std::string> log() const {
    std::vector<std::tuple<double, int, std::string>> entries;
    int order = 0;
    for (const auto& c : fd.player.commands)
      entries.emplace_back(c.time, order++,
                           "cmd " + std::to_string(c.handle) + " " + std::to_string(c.id));
    for (const auto& e : fd.windows.events) entries.emplace_back(e.time, order++, e.what);
    for (const auto& b : fd.dialogs.boxes)
      entries.emplace_back(b.time, order++,
                           "box " + (b.request.title.empty() ? b.request.text : b.request.title));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    std::vector<std::string> out;
    for (const auto& [time, _, what] : entries) out.push_back(at(time) + " " + what);
    return out;
  }
};

using Log = std::vector<std::string>;

}  // namespace tavo
