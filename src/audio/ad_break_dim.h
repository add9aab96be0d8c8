// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "window/busy_lock.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/restores_on_close.h"
#include "window/shutdown_flag.h"

namespace tavo {

class Dialogs;
class Runtime;
class Notifier;
class VolumeDim;

// "dim AD vol": takes the master volume, or the programs' streams where Setup says so, down to
// "to level [%]" for "dim ad [min]" minutes, then puts it back. The whole dim runs inside the
// click, handling window events once a second.
class AdBreakDim {
 public:
  // The parts of the main window the dim uses.
  struct WindowParts {
    Form& form;        // moves the focus
    Button& Command2;  // "dim AD vol"
    TextBox& Text1_0;  // "dim ad [min]"
    TextBox& Text1_3;  // "to level [%]"
    BusyLock& busyLock;
    RestoresOnClose& restoresOnClose;
    std::int16_t& stopflag;  // STOP raised it
    const ShutdownFlag& shutdown;
  };

  AdBreakDim(WindowParts window, VolumeDim& volume, Dialogs& dialogs, Runtime& runtime,
             Notifier& notifier)
      : window_(window),
        volume_(volume),
        dialogs_(dialogs),
        runtime_(runtime),
        notifier_(notifier) {}

  void Command2_Click();

  bool running() const { return dimming_; }
  // Whole seconds until the dimmed level ends; 0 while no dim holds it.
  int secondsLeft() const { return secondsLeft_; }

  // The level from before the dim, put back when it ends.
  std::int16_t adsaved = 0;

 private:
  WindowParts window_;
  VolumeDim& volume_;
  Dialogs& dialogs_;
  Runtime& runtime_;
  Notifier& notifier_;
  // Whether a dim is running: one started inside it keeps the level from before the first.
  bool dimming_ = false;
  // The running dim holds the programs' streams, not the master volume.
  bool onStreams_ = false;
  int secondsLeft_ = 0;
};

}  // namespace tavo
