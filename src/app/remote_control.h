// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/controls.h"
#include "window/form.h"
#include "window/shutdown_flag.h"
#include "window/window_timer.h"

namespace tavo {

class AdBreakDim;
class MixerConnection;
class WatchedDialogs;

// What another program can ask the running window to do: each one is a button or menu item of
// the window, pressed as the user would press it.
enum class RemoteAction {
  Stop,
  Dim,
  ToggleDimCycle,
  TogglePlayCycle,
  StartScan,
  Preset1h,
  Preset30m,
  Preset5m,
  Preset1m,
  PresetReset,
  PresetPause,
  CountUpStart,
  CountUpPause,
  CountUpStop,
};

// The work timer's preset buttons by the names "1h", "30m", "5m", "1m", "reset" and "pause".
std::optional<RemoteAction> presetAction(const std::string& name);

// What runs now, as seen from outside.
struct RemoteStatus {
  bool dimRunning = false;
  int dimSecondsLeft = 0;
  std::string dimCycle = "off";   // "off", or the running phase: "dim" or "no dim"
  std::string playCycle = "off";  // the same for the play cycle
  bool workTimerRunning = false;
  int workTimerMinutes = 0;    // the counter: minutes left, or elapsed when counting up
  int workTimerTotal = 0;      // the minutes total of the work period
  std::string mixer = "open";  // as MixerConnection::nameOf names its state
  // What a dim lowers, as Setup chose: "master", or "programs" for only the programs' streams.
  std::string dimLowers = "master";

  bool operator==(const RemoteStatus&) const = default;
};

// 135 seconds as "2:15".
std::string minutesAndSeconds(int seconds);
// One line per feature, for the command line's --status.
std::string statusReport(const RemoteStatus& status);
// Only what runs, for the tray icon's tooltip.
std::string statusTooltip(const RemoteStatus& status);

// Why an action cannot run now.
struct RemoteRefusal {
  enum class Kind {
    Disabled,  // its button is disabled (or the window is closing)
    Busy,      // a message box or a dialog is open: nothing behind it can be pressed
  };
  Kind kind;
  std::string message;
  bool operator==(const RemoteRefusal&) const = default;
};

class RemoteControl {
 public:
  // The parts of the main window another program can press and read.
  struct WindowParts {
    std::vector<MenuItem>& menu;
    Button& Command1;                 // STOP
    Button& Command2;                 // "dim AD vol"
    Button& Command4;                 // "SCAN TV"
    std::array<Button, 6>& Command5;  // the work timer's presets
    std::array<Button, 4>& Command9;  // the count-up's buttons
    const CheckBox& Check2;           // "OFF-ON dim"
    const WindowTimer& Timer3;        // runs while a play cycle does
    const WindowTimer& Timer2a;       // runs while the work timer does
    const TextBox& Text2a;            // the work-timer counter
    const Label& Label1_7;            // the minutes total
    const std::int16_t& dimphase;
    const std::int16_t& playphase;
    const std::int16_t& dimprograms;  // Setup's choice of what a dim lowers
    const ShutdownFlag& shutdown;
  };

  // Presses the window's buttons and menu items, reads what runs from the window and the dim, and
  // refuses what the window would: while it closes, behind a box, without a mixer.
  RemoteControl(WindowParts window, WatchedDialogs& dialogs, const MixerConnection& mixerConnection,
                const AdBreakDim& adBreakDim)
      : window_(window),
        dialogs_(dialogs),
        mixerConnection_(mixerConnection),
        adBreakDim_(adBreakDim) {}

  // Why the action cannot run now, as it could not for the user; nothing when it can.
  std::optional<RemoteRefusal> refusal(RemoteAction action) const;
  // Runs the handler of the action's button or menu item, when it may run now.
  void run(RemoteAction action);
  // `onBox` hears of the next message box, once, before it is shown: the text of a notice (what
  // a handler shows when it cannot do what was asked), nothing for a question, which the press
  // has led to as it should. Nothing clears it.
  void watchForBox(std::function<void(const std::optional<std::string>& notice)> onBox);
  RemoteStatus status() const;

 private:
  Button* button(RemoteAction action) const;
  void runMenuItem(const std::string& name);

  WindowParts window_;
  WatchedDialogs& dialogs_;
  const MixerConnection& mixerConnection_;
  const AdBreakDim& adBreakDim_;
};

}  // namespace tavo
