// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window/busy_lock.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/shutdown_flag.h"
#include "window/station_table.h"
#include "window/window_timer.h"

namespace tavo {

class Dialogs;
class Runtime;
class Windows;
class Mute;
class TargetKeys;

// "SCAN TV": brings the active target to the front at once and then every "scan duration" seconds,
// and types the key sequence of the next ticked station of the station table.
class StationScan {
 public:
  // The parts of the main window the scan uses.
  struct WindowParts {
    Form& form;        // moves the focus
    Button& Command1;  // STOP, which takes the focus while a scan runs
    Button& Command4;  // "SCAN TV": enabled again once STOP has released the busy lock
    BusyLock& busyLock;
    TextBox& Text1_1;  // "scan duration [sec]"
    TextBox& Text2;    // the target box
    StationTable& MSFlexGrid1;
    StationTicks& Check6;
    std::string& Text4;   // the station-table row of the scan
    std::string& Label4;  // the next station of the scan
    WindowTimer& Timer1;
    std::int16_t& stopflag;  // STOP raised it
    std::int16_t& scanmode;  // a scan has started; STOP then releases the busy lock
    std::int16_t& mutedflag;
    std::int32_t& procid;
    const ShutdownFlag& shutdown;
  };

  StationScan(WindowParts window, Mute& mute, TargetKeys& keys, Dialogs& dialogs, Runtime& runtime,
              Windows& windows)
      : window_(window),
        mute_(mute),
        keys_(keys),
        dialogs_(dialogs),
        runtime_(runtime),
        windows_(windows) {}

  void Command4_Click();  // "SCAN TV"
  void Timer1_Timer();
  // One step: find the next ticked station, activate the target, act on its cell.
  void scana();

  // The virtual keys of the typed characters, none for a character without a key.
  static int virtualKeyOf(char c);

 private:
  // A key of a cell and the pause after it; key 0 is a character without a key, only a pause.
  struct Stroke {
    int virtualKey;
    int pauseMs;
  };
  static std::vector<Stroke> strokesOf(const std::string& cell);

  void step();
  // A message box: why a scan does not start.
  void tell(const std::string& text);
  // Types the strokes while the target keeps the focus; false when the scan ended meanwhile.
  bool type(const std::vector<Stroke>& strokes);
  // A blocking pause of the step, then the user's input of meanwhile; false when that ended the
  // scan (STOP, or the window closed).
  bool pause(int ms);
  bool scanEnded() const;
  // How the user knows the target of this step.
  std::string targetName() const;

  WindowParts window_;
  Mute& mute_;
  TargetKeys& keys_;
  Dialogs& dialogs_;
  Runtime& runtime_;
  Windows& windows_;
  bool stepping_ = false;
};

// What the user is told when a scan cannot start.
inline constexpr const char* kMustTickSome = "must tick some!!";
inline constexpr const char* kTargetNotATaskId =
    "\"flyTV ID\" must hold the task id of the program to scan, a whole number.";
inline constexpr const char* kNegativeScanDuration =
    "\"scan duration [sec]\" must not be negative.";

}  // namespace tavo
