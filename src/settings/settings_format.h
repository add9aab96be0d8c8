// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Every item of tavo.ini, in file order.
struct SettingsValues {
  std::string Text1_0, Text1_3;                        // "dim ad [min]", "to level [%]"
  std::string Text1_4, Text1_5;                        // "dim [min]", "no dim [min]"
  std::array<std::array<std::string, 7>, 4> stations;  // station table rows 1 to 4, cells 0 to 6
  std::array<int, 6> ticks{};                          // station ticks 1 to 6
  std::array<std::string, 6> stationflags;  // the tick items as read; the writer uses `ticks`
  std::string wamppath, tvpath, radiopath, playerpath;
  std::vector<std::string> presets;  // preset entries 2 to 4; a short file holds fewer
  std::string skey1, skey2;
  std::int16_t countermod = 0;
  std::string scanHoldLabel;  // read and dropped; the writer writes its fixed label
  std::string Text1_1;        // "scan duration [sec]"
  // What a dim lowers: 0 the master volume, 1 only the programs' streams. A line of its own after
  // the others, written only for 1: a file without it dims the master, and an older reader stops
  // before it.
  std::int16_t dimprograms = 0;

  bool operator==(const SettingsValues&) const = default;
};

// The file's 20 lines, and a 21st when the dim lowers only the programs; CR LF. A double quote
// inside a text is written doubled so that it survives.
std::string formatSettings(const SettingsValues& values);

// Reads the items in order, whatever lines they stand on. Items missing at the end keep their
// values from `defaults`; `presets` lists only the entries found.
SettingsValues parseSettings(std::string_view bytes, const SettingsValues& defaults);

}  // namespace tavo
