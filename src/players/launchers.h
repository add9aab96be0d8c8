// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "volume/volume_dim.h"
#include "window/controls.h"
#include "window/restores_on_close.h"
#include "window/shutdown_flag.h"

namespace tavo {

class Dialogs;
class Launcher;
class Windows;
class Module1;
class Module2;
class Runtime;

// "call flyTV", "call radio" and "call pdvd": start a program from its command line and make it
// the active target (task id in `Text2`, tag as its tooltip, station-table row in `Text4`).
class Launchers {
 public:
  // The parts of the main window the launchers use.
  struct WindowParts {
    TextBox& Text2;      // the target box; its tooltip is the target tag
    std::string& Text4;  // the station-table row of the scan
    Module1& module1;    // the wait while a program shows its window
    RestoresOnClose& restoresOnClose;
    const std::string& tvpath;  // the command lines of Setup
    const std::string& radiopath;
    const std::string& playerpath;
    std::int32_t& procid;
    int& savedvol;  // the level from before "call radio" lowered it
    const ShutdownFlag& shutdown;
  };

  Launchers(WindowParts window, VolumeDim& volume, Dialogs& dialogs, Launcher& launcher,
            Windows& windows, Runtime& runtime)
      : window_(window),
        module2_(volume.master()),
        volume_(volume),
        dialogs_(dialogs),
        launcher_(launcher),
        windows_(windows),
        runtime_(runtime) {}

  void Command3_Click();   // "call flyTV"
  void Command6_Click();   // "call radio"
  void Command10_Click();  // "call pdvd"

  // What the user is told when a launcher's command line cannot be started.
  static std::string startFailedText(const std::string& button, const std::string& commandLine);

 private:
  // The task id, or 0 after telling the user that the command line could not be started.
  std::int32_t start(const char* button, const std::string& commandLine);
  // `waitsec(3)` for the started program to show its window, taking the focus back from it
  // whenever it takes it; the window handles its events in between.
  void waitKeepingFocus(std::int32_t taskId);
  // The rest of the 3 s after a STOP ended that wait early: the program may still be starting.
  void keepFocusForTheRest(std::int32_t taskId);

  WindowParts window_;
  Module2& module2_;
  VolumeDim& volume_;
  Dialogs& dialogs_;
  Launcher& launcher_;
  Windows& windows_;
  Runtime& runtime_;
  int focusKeptMs_ = 0;  // of the 3 s after the last start
};

}  // namespace tavo
