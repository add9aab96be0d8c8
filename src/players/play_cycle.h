// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "window/controls.h"
#include "window/phase_highlight.h"
#include "window/preset_list.h"
#include "window/window_timer.h"

namespace tavo {

class Dialogs;
class Runtime;
class Windows;
class TargetKeys;
class WinAMP_Control;

// "OFF-ON play" and "OFF-ON pdvd": pause and resume the music player or the video player on the
// minute schedule of "dim [min]" and "no dim [min]", counted by `Timer3`. What a phase change
// sends depends on the target tag at that moment.
class PlayCycle {
 public:
  // The parts of the main window the play cycle uses.
  struct WindowParts {
    CheckBox& Check3;  // "OFF-ON play"
    CheckBox& Check7;  // "OFF-ON pdvd"
    CheckBox& Check2;  // "OFF-ON dim", switched off by a starting cycle
    TextBox& Text1_4;  // "dim [min]"
    TextBox& Text1_5;  // "no dim [min]"
    Label& Label1_4;
    Label& Label1_5;
    Label& Label3;   // "flyTV ID"
    TextBox& Text2;  // the target box; its tooltip is the target tag
    WindowTimer& Timer3;
    PhaseHighlight& phaseHighlight;
    PresetList& presets;
    std::int16_t& playphase;  // 0 in the "dim [min]" phase, -1 in the other
    // The send-keys strings of Setup that "OFF-ON pdvd" types at the phase changes.
    const std::string& skey1;
    const std::string& skey2;
    std::int32_t& procid;
  };

  PlayCycle(WindowParts window, WinAMP_Control& wamp, TargetKeys& keys, Dialogs& dialogs,
            Runtime& runtime, Windows& windows)
      : window_(window),
        wamp_(wamp),
        keys_(keys),
        dialogs_(dialogs),
        runtime_(runtime),
        windows_(windows) {}

  void Check3_Click();
  void Check7_Click();
  void Timer3_Timer();

  // Activates the task id in the target box, pauses `pauseMs` without handling events, then types
  // the send-keys string `setting` ("skey1", "skey2") into it while its window has the focus. A
  // target box that holds no task id, or a string that cannot be typed, is reported and nothing
  // is sent.
  void sendToTarget(const std::string& setting, int pauseMs);

  // The minutes counted in the current phase, and the phase's length.
  std::int16_t cnt3 = 0, kcnt3 = 0;

 private:
  // True when the cycle may start: the first phase's length is a whole number of minutes.
  bool firstPhaseLengthOk(CheckBox& box);
  void stopTimerAndSwitchOffDim();

  WindowParts window_;
  WinAMP_Control& wamp_;
  TargetKeys& keys_;
  Dialogs& dialogs_;
  Runtime& runtime_;
  Windows& windows_;
};

}  // namespace tavo
