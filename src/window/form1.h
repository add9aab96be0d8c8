// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/desktop.h"
#include "window/busy_lock.h"
#include "window/form.h"
#include "window/phase_highlight.h"
#include "window/preset_list.h"
#include "window/restores_on_close.h"
#include "window/shared_state.h"
#include "window/shutdown_flag.h"
#include "window/station_table.h"
#include "window/window_timer.h"

namespace tavo {

class Module1;

// The main window's state: its controls, timers, the shared state record, STOP and the dock
// button, and the small objects several features share (the busy lock, the shutdown flag, the
// restores run on close, the phase highlight, the preset list). The features own the handlers of
// their controls and get only the parts they use; the controller wires them up.
class Form1 : public Form {
 public:
  // The timers run on the desktop's runtime; the cancellable wait uses it and the system.
  explicit Form1(Desktop& desktop);
  ~Form1() override;

  // --- controls, by their form names ---
  Label Label1_0{"Label1(0)", "dim ad [min]", {360, 630, 870, 240}};
  Label Label1_1{"Label1(1)", "scan        duration [sec]", {120, 3795, 1230, 360}};
  Label Label1_3{"Label1(3)", "to level [%]", {360, 1005, 870, 240}};
  Label Label1_4{"Label1(4)", "dim [min]", {30, 6930, 870, 240}};
  Label Label1_5{"Label1(5)", "no dim [min]", {870, 6930, 870, 240}};
  Label Label1_7{"Label1(7)", "count", {2760, 5430, 1230, 240}};
  Label Label2{"Label2", "<->", {840, 7200, 255, 285}};
  Label Label3{"Label3", "flyTV ID", {195, 4320, 870, 285}};
  // What the program did on its own at start (a volume put back); in the free space above
  // "call w-amp", narrow enough to stay in view when the window is docked.
  Label statusLine{"statusLine", "", {120, 1395, 2520, 780}};

  TextBox Text1_0{"Text1(0)", "1", {1350, 585, 690, 315}};   // "dim ad [min]"
  TextBox Text1_1{"Text1(1)", "5", {1185, 3870, 690, 315}};  // "scan duration [sec]"
  TextBox Text1_3{"Text1(3)", "5", {1350, 960, 690, 315}};   // "to level [%]"
  TextBox Text1_4{"Text1(4)", "1", {0, 7185, 585, 315}};     // "dim [min]"
  TextBox Text1_5{"Text1(5)", "1", {1080, 7200, 780, 315}};  // "no dim [min]"
  TextBox Text2{"Text2", "2424", {1185, 4320, 690, 315}};    // the target box; tooltip = target tag
  TextBox Text2b{"Text2b", "7168", {2040, 2400, 690, 315}};  // "winamp hnd"
  TextBox Text2a{"Text2a", "0", {2985, 5745, 690, 315}};     // the work-timer counter

  Button Command2{"Command2", "dim AD vol", {585, 45, 990, 465}};
  Button Command7{"Command7", "call w-amp", {120, 2280, 915, 420}};
  Button Command1{"Command1", "STOP", {1080, 2280, 915, 420}};
  Button Command11{"Command11", " ", {2880, 2400, 375, 255}};  // "reget wamp hnd"
  Button Command3{"Command3", "call flyTV", {120, 2760, 915, 420}};
  Button Command6{"Command6", "call radio", {1080, 2760, 915, 420}};
  Button Command10{"Command10", "call pdvd", {120, 3240, 915, 420}};
  Button Command4{"Command4", "SCAN TV", {1080, 3240, 915, 420}};
  Button Command5a{"Command5a", "Setup", {600, 4860, 915, 465}};
  std::array<Button, 6> Command5{{{"Command5(0)", "1h", {2880, 6120, 615, 255}},
                                  {"Command5(1)", "30m", {3600, 6120, 615, 255}},
                                  {"Command5(2)", "5m", {2880, 6480, 615, 255}},
                                  {"Command5(3)", "1m", {3600, 6480, 615, 255}},
                                  {"Command5(4)", "reset", {2880, 6840, 615, 255}},
                                  {"Command5(5)", "pause", {3600, 6840, 615, 255}}}};
  std::array<Button, 4> Command9{{{"Command9(0)", "start", {2805, 7680, 510, 285}},
                                  {"Command9(1)", "pause", {3420, 7680, 600, 285}},
                                  {"Command9(2)", "stop", {4095, 7680, 510, 285}},
                                  {"Command9(3)", "", {4680, 7680, 510, 285}}}};  // "stop sound"
  Button Command8{"Command8", ">", {2160, 90, 420, 285}};                         // the dock button

  BusyLock busyLock{Command2, Command3, Command4, Command6};

  CheckBox Check2{"Check2", "OFF-ON dim", {90, 6360, 1215, 255}};
  CheckBox Check7{"Check7", "OFF-ON pdvd", {1320, 6360, 1305, 255}};
  CheckBox Check5{"Check5", "pause wamp", {90, 6600, 1215, 255}};
  CheckBox Check3{"Check3", "OFF-ON play", {1320, 6600, 1215, 255}};
  CheckBox Check8{"Check8", "Modal alert", {4080, 7320, 1305, 255}};

  ComboBox Combo1{"Combo1", {1920, 7185, 765, 315}};   // the preset list
  ComboBox Combo2{"Combo2", {2880, 7320, 1005, 315}};  // work type for the log

  Spinner UpDown1{"UpDown1", Text1_4, {585, 7185, 240, 315}};
  Spinner UpDown2{"UpDown2", Text1_5, {1605, 7185, 240, 315}};

  LineShape Line1{"Line1", {0, 6180, 2640, 0}};

  // --- state held in hidden controls ---
  StationTable MSFlexGrid1;
  StationTicks Check6{};
  std::string Text4 = "1";   // the station-table row of the scan
  std::string Label4 = "1";  // the next station of the scan

  // --- window timers ---
  WindowTimer Timer1;   // the scan: the next station every "scan duration" seconds
  WindowTimer Timer2;   // the dim cycle's minute
  WindowTimer Timer2a;  // the work timer's count
  WindowTimer Timer3;   // the play cycle's minute
  WindowTimer Timer4;   // the alert's window flasher

  // --- shared state and values of the window ---
  SharedState state;
  // The task id the scan and the play cycle activate and type into; the launchers set it too.
  std::int32_t procid = 0;
  int savedvol = 0;  // the level put back after the dim cycle's dim phase and after "call radio"

  Module1& module1() { return *module1_; }

  // --- what the features share of the window ---
  ShutdownFlag shutdown;
  bool unloaded() const { return shutdown.unloaded(); }
  RestoresOnClose restoresOnClose;
  PhaseHighlight phaseHighlight{Text1_4, Text1_5};
  PresetList presets{Combo1, Text1_4, Text1_5};

  void Command1_Click();  // STOP
  void Command8_Click();  // dock

 private:
  void addControls();
  void nameControls();
  void nameDockButton();

  std::unique_ptr<Module1> module1_;
};

}  // namespace tavo
