// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/controls.h"
#include "window/form.h"
#include "window/shutdown_flag.h"
#include "window/window_timer.h"

namespace tavo {

class Dialogs;
class WinAMP_Control;

// The main window's controls of the music player: "call w-amp", the reget button and
// "pause wamp".
class MusicPlayerRemote {
 public:
  // The parts of the main window these controls use.
  struct WindowParts {
    Form& form;        // closed when the player cannot be started or found
    TextBox& Text2;    // the target box; its tooltip is the target tag
    TextBox& Text2b;   // "winamp hnd"
    CheckBox& Check3;  // "OFF-ON play", switched off by "pause wamp"
    WindowTimer& Timer3;
    const ShutdownFlag& shutdown;
  };

  MusicPlayerRemote(WindowParts window, WinAMP_Control& wamp, Dialogs& dialogs)
      : window_(window), wamp_(wamp), dialogs_(dialogs) {}

  // "call w-amp": start the player, find it, let the user load something, then Play. When the
  // player cannot be started or found, the program ends through its normal close, so nothing
  // changed since start-up is lost.
  void Command7_Click();
  // Reget: finds the player again.
  void Command11_Click();
  // "pause wamp": stops the play cycle, then toggles the player's pause.
  void Check5_Click();

 private:
  void tellAndEnd(const char* text);

  WindowParts window_;
  WinAMP_Control& wamp_;
  Dialogs& dialogs_;
};

}  // namespace tavo
