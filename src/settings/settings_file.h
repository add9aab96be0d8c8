// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/settings_format.h"
#include "window/controls.h"
#include "window/shared_state.h"
#include "window/station_table.h"

namespace tavo {

class Dialogs;
class System;

// A larger file is not read; a settings file is a few hundred bytes.
constexpr std::size_t kMaxSettingsBytes = 4 * 1024 * 1024;

// tavo.ini in the program folder, read into the main window at start-up and written from it at
// shutdown. A file that could not be read, or that the user write-protected, is never replaced.
class SettingsFile {
 public:
  // The parts of the main window the settings are read into and written from.
  struct WindowParts {
    TextBox& Text1_0;  // "dim ad [min]"
    TextBox& Text1_1;  // "scan duration [sec]"
    TextBox& Text1_3;  // "to level [%]"
    TextBox& Text1_4;  // "dim [min]"
    TextBox& Text1_5;  // "no dim [min]"
    ComboBox& Combo1;  // the preset list
    StationTable& MSFlexGrid1;
    StationTicks& Check6;
    SharedState& state;  // the command lines and send-key strings of Setup
  };

  SettingsFile(WindowParts window, System& system, Dialogs& dialogs)
      : window_(window), system_(system), dialogs_(dialogs) {}

  void read1();
  void write1();
  // Takes the two items of the last line: the label into `str0`, the scan duration into `obj1`.
  void input2(std::string& str0, TextBox& obj1);

  std::string path() const;

  // The texts the station ticks were read from, stations 1 to 6.
  const std::array<std::string, 7>& stationflags() const { return stationflags_; }
  // Carried from run to run; nothing else in the program uses it.
  std::int16_t countermod() const { return countermod_; }

 private:
  SettingsValues fromWindow() const;
  void toWindow(const SettingsValues& values);
  std::string load();
  void tell(const std::string& text, bool error);

  WindowParts window_;
  System& system_;
  Dialogs& dialogs_;
  SettingsValues read_;
  bool saving_ = true;
  std::array<std::string, 7> stationflags_;  // stations 1 to 6
  std::int16_t countermod_ = 0;
};

}  // namespace tavo
