// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <algorithm>

#include "platform/desktop.h"

namespace tavo {

std::string SettingsFile::path() const { return system_.programFolder() + "/tavo.ini"; }

// Gathers what write1() saves, and also the design values that read1() uses as defaults before
// anything is read. scanHoldLabel stays empty, since formatSettings() writes a fixed label.
SettingsValues SettingsFile::fromWindow() const {
  const WindowParts& w = window_;
  SettingsValues v;
  v.Text1_0 = w.Text1_0.text;
  v.Text1_3 = w.Text1_3.text;
  v.Text1_4 = w.Text1_4.text;
  v.Text1_5 = w.Text1_5.text;
  // The window counts rows and stations from 1, the values from 0: stations[0] is grid row 1, and
  // ticks[5] is Check6[6].
  for (std::size_t r = 0; r < v.stations.size(); ++r) v.stations[r] = w.MSFlexGrid1[r + 1];
  for (std::size_t i = 0; i < v.ticks.size(); ++i) {
    v.ticks[i] = w.Check6[i + 1];
    v.stationflags[i] = stationflags_[i + 1];
  }
  v.wamppath = w.state.wamppath;
  v.tvpath = w.state.tvpath;
  v.radiopath = w.state.radiopath;
  v.playerpath = w.state.playerpath;
  // Items 0 and 1 are the fixed entries toWindow() adds, so the presets are items 2 to 4. A
  // missing one is saved as an empty text, which keeps the later items of the file in their
  // places.
  for (std::size_t i = 2; i <= 4; ++i)
    v.presets.push_back(i < w.Combo1.items.size() ? w.Combo1.items[i] : std::string());
  v.skey1 = w.state.skey1;
  v.skey2 = w.state.skey2;
  v.countermod = countermod_;
  v.Text1_1 = w.Text1_1.text;
  v.dimprograms = w.state.dimprograms;
  return v;
}

// Meant to run once: the combo entries are added to the list, not put in place of earlier ones.
// Text1_1 is left out here and set by input2().
void SettingsFile::toWindow(const SettingsValues& v) {
  WindowParts& w = window_;
  w.Text1_0.text = v.Text1_0;
  w.Text1_3.text = v.Text1_3;
  w.Text1_4.text = v.Text1_4;
  w.Text1_5.text = v.Text1_5;
  for (std::size_t r = 0; r < v.stations.size(); ++r)
    std::copy(v.stations[r].begin(), v.stations[r].end(), w.MSFlexGrid1[r + 1].begin());
  // The text as read is kept beside the tick made from it: an item of 1.6 gives a tick of 2, while
  // stationflags_ still holds "1.6".
  for (std::size_t i = 0; i < v.ticks.size(); ++i) stationflags_[i + 1] = v.stationflags[i];
  for (std::size_t i = 0; i < v.ticks.size(); ++i) w.Check6[i + 1] = v.ticks[i];
  w.state.wamppath = v.wamppath;
  w.state.tvpath = v.tvpath;
  w.state.radiopath = v.radiopath;
  w.state.playerpath = v.playerpath;
  w.Combo1.addItem("3:1");
  w.Combo1.addItem("5:10");
  for (const std::string& entry : v.presets) w.Combo1.addItem(entry);
  w.state.skey1 = v.skey1;
  w.state.skey2 = v.skey2;
  countermod_ = v.countermod;
  w.state.dimprograms = v.dimprograms;
}

// The window's present values become the defaults, so a short file changes only the items it
// holds, and empty bytes from load() leave the design values. read_ must be filled before
// input2(), which takes its items from there.
void SettingsFile::read1() {
  std::string str0 = "scan hold :xx";
  SettingsValues defaults = fromWindow();
  defaults.scanHoldLabel = str0;
  read_ = parseSettings(load(), defaults);
  toWindow(read_);
  input2(str0, window_.Text1_1);
}

// The bytes to start from: empty keeps the design values. Says once why nothing will be saved
// when that is so.
std::string SettingsFile::load() {
  System& system = system_;
  const std::string beside = system.executableFolder() + "/tavo.ini";
  if (system.programFolder().empty()) {
    // Without a folder path() would come out as "/tavo.ini"; clearing saving_ keeps write1() from
    // ever using it. The copy beside the program is still read.
    saving_ = false;
    tell("No folder for the settings could be used (" + system.programFolderProblem() +
             "), so the settings will not be saved this run.",
         true);
    return system.readFile(beside, kMaxSettingsBytes).bytes;
  }

  // A system-wide install keeps the settings in the user's folder; until it holds a copy, the one
  // beside the program is the user's.
  const std::string own = path();
  // Only reading falls back to the copy beside the program. write1() writes to `own`, so after one
  // successful save `own` exists and is read from then on. With neither file present, `source` is
  // `own`.
  const std::string source =
      !system.fileExists(own) && beside != own && system.fileExists(beside) ? beside : own;

  const FileRead read = system.readFile(source, kMaxSettingsBytes);
  if (read.outcome == FileRead::OthersFile && source == beside) {
    // Not the user's: the user's own settings start in their folder.
    tell("The settings in " + source + " belong to another user and are not read. Tavo starts " +
             "with its design values.",
         true);
    // saving_ stays on here: the other user's file is not the one write1() replaces.
    return {};
  }
  // Saving now would put design values over settings that may still be intact, so it is off for
  // the whole run.
  if (read.outcome == FileRead::Unreadable || read.outcome == FileRead::OthersFile) {
    saving_ = false;
    tell("The settings could not be read from " + source + ": " + read.reason +
             ". Tavo starts with its design values and will not save the settings this run.",
         true);
    return {};
  }
  std::string why = system.programFolderProblem();
  // A reason found for the file itself takes the place of the folder's. Either one stops only the
  // saving: the bytes read are still used.
  if (const std::optional<std::string> file = system.whyNotReplaceable(own); source == own && file)
    why = *file;
  if (!why.empty()) {
    saving_ = false;
    tell("Changes to the settings will not be saved to " + own + " this run: " + why + ".", false);
  }
  return read.bytes;
}

void SettingsFile::tell(const std::string& text, bool error) {
  MessageBoxRequest box;
  box.text = text;
  box.errorIcon = error;
  dialogs_.messageBox(box);
}

void SettingsFile::input2(std::string& str0, TextBox& obj1) {
  str0 = read_.scanHoldLabel;
  obj1.text = read_.Text1_1;
}

// Call it after read1(), since load() is what clears saving_, and nothing sets it again.
void SettingsFile::write1() {
  const SettingsValues values = fromWindow();
  if (!saving_) return;
  const std::string file = path();
  std::string error;
  if (system_.replaceFile(file, formatSettings(values), &error)) return;
  tell("The settings could not be saved to " + file + ": " + error, true);
}

}  // namespace tavo
