// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "window/controls.h"
#include "window/shutdown_flag.h"

namespace tavo {

class Dialogs;
class Launcher;
class PlayerRemote;
class Runtime;

// The music player's command ids.
inline constexpr std::int32_t kWampPlay = 40045;
inline constexpr std::int32_t kWampPauseUnpause = 40046;

// The music player remote: find the player, send it a command, start it.
class WinAMP_Control {
 public:
  // The parts of the main window the player control uses.
  struct WindowParts {
    Button& Command7;             // "call w-amp", disabled while a started player is awaited
    TextBox& Text2b;              // "winamp hnd"
    const std::string& wamppath;  // the player's command line (Setup)
    const ShutdownFlag& shutdown;
  };

  WinAMP_Control(WindowParts window, Dialogs& dialogs, Launcher& launcher, PlayerRemote& player,
                 Runtime& runtime)
      : window_(window),
        dialogs_(dialogs),
        launcher_(launcher),
        player_(player),
        runtime_(runtime) {}

  // Looks the player up and keeps its handle in `wamphnd`; true when found.
  bool findwamp();
  // Sends a command to the player found last, or tells the user that none is known.
  void wampcmd(std::int32_t id);
  // Starts `wamppath` and shows its task id in `Text2b`; true when it started.
  bool startwamp();

  // Right after a start: a player takes a moment to appear, so look again every quarter second
  // while the window stays responsive, until the started player is there or 10 seconds have
  // passed; then any player found will do. Meanwhile every lookup takes the started player or
  // none. False when none, or when the window closed meanwhile.
  bool findwampAfterStart();

  // The handle of the player found last, 0 when none.
  std::int32_t wamphnd = 0;

 private:
  WindowParts window_;
  Dialogs& dialogs_;
  Launcher& launcher_;
  PlayerRemote& player_;
  Runtime& runtime_;
  std::int32_t lastTaskId_ = 0;
  bool awaitingStart_ = false;  // only the started player (or a child of it) will do
};

}  // namespace tavo
