// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "volume/volume_dim.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/phase_highlight.h"
#include "window/preset_list.h"
#include "window/restores_on_close.h"
#include "window/window_timer.h"

namespace tavo {

class Dialogs;
class Module2;

// "OFF-ON dim": alternates the master volume between "to level [%]" for "dim [min]" minutes and
// the level it had before for "no dim [min]" minutes, counted by the one-minute `Timer2`. Also the
// choice from the preset list of length pairs and the swap label.
class DimCycle {
 public:
  // The parts of the main window the dim cycle uses.
  struct WindowParts {
    Form& form;        // moves the focus
    CheckBox& Check2;  // "OFF-ON dim"
    TextBox& Text1_3;  // "to level [%]"
    TextBox& Text1_4;  // "dim [min]"
    TextBox& Text1_5;  // "no dim [min]"
    ComboBox& Combo1;  // the preset list
    WindowTimer& Timer2;
    PhaseHighlight& phaseHighlight;
    PresetList& presets;
    RestoresOnClose& restoresOnClose;
    std::int16_t& dimphase;  // 0 while dimmed, -1 while not
    int& savedvol;           // the level from before the dim phase
  };

  DimCycle(WindowParts window, VolumeDim& volume, Dialogs& dialogs)
      : window_(window), module2_(volume.master()), volume_(volume), dialogs_(dialogs) {}

  void Check2_Click();
  void Timer2_Timer();
  void Combo1_Click(int index);
  void Label2_Click();

  // The minutes counted in the current phase, and the field text giving the phase's length.
  int dimcount = 0;
  std::string dimlength;

 private:
  void startDimPhase();
  // Gives back the level the last dim phase read, if it could read one.
  void endDimPhase();

  bool levelRead_ = false;

  WindowParts window_;
  Module2& module2_;
  VolumeDim& volume_;
  bool onStreams_ = false;  // the dim phase holds the programs' streams
  Dialogs& dialogs_;
};

}  // namespace tavo
