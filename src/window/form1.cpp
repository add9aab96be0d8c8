// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.h"

#include "window/module1.h"

namespace tavo {

Form1::Form1(Desktop& desktop)
    : Form("Tavo 1.0"),
      Timer1(desktop.runtime, 60000),
      Timer2(desktop.runtime, 60000),
      Timer2a(desktop.runtime, 60000),
      Timer3(desktop.runtime, 600),
      Timer4(desktop.runtime, 500),
      module1_(std::make_unique<Module1>(desktop.runtime, desktop.system, state,
                                         [this] { return shutdown.unloaded(); })) {
  clientWidth = 5310;
  clientHeight = 8115;
  geometry = {4230, 795, 0, 0, false};
  addControls();
  nameControls();
  Command1.onClick = [this] { Command1_Click(); };
  Command8.onClick = [this] { Command8_Click(); };
}

Form1::~Form1() = default;

void Form1::addControls() {
  Text2b.tooltip = "winamp hnd";
  Command11.tooltip = "reget wamp hnd";
  Text1_1.tooltip = "delay for scanTV";
  Check7.tooltip = "can chg duration while run";
  Check3.tooltip = "can chg duration while run";
  Check8.tooltip = "can chg duration while run";
  Label2.tooltip = "click to swap value";
  Label2.font.bold = true;
  Combo1.tooltip = "swap value for box on leftside";
  Combo2.tooltip = "work type for gen log";
  Command9[3].tooltip = "stop sound";

  // The busy lock starts mixed: only "dim AD vol" is usable.
  Command3.enabled = false;
  Command6.enabled = false;
  Command4.enabled = false;
  // "call pdvd" is usable from the start: nothing would ever enable it.
  Command10.enabled = true;
  // The work timer starts usable: both groups, the alert choice and the work type. The counter
  // and the total only show; "stop sound" is reached through "clear flashing".
  Label1_7.enabled = false;
  Text2a.enabled = false;
  Label1_7.readout = true;
  Text2a.readout = true;
  Command9[3].enabled = false;

  Combo2.sorted = true;
  Combo2.editable = false;
  for (const char* item : {"elec", "relax", "stock", "vb", "xl"}) Combo2.addItem(item);

  // Tab order follows the order of adding: the order of reading, row by row, the work timer's
  // group after the left-hand column.
  add(Command2);
  add(Command8);
  add(Label1_0);
  add(Text1_0);
  add(Label1_3);
  add(Text1_3);
  add(statusLine);
  add(Command7);
  add(Command1);
  add(Text2b);
  add(Command11);
  add(Command3);
  add(Command6);
  add(Command10);
  add(Command4);
  add(Label1_1);
  add(Text1_1);
  add(Label3);
  add(Text2);
  add(Command5a);
  add(Line1);
  add(Check2);
  add(Check7);
  add(Check5);
  add(Check3);
  add(Label1_4);
  add(Label1_5);
  add(Text1_4);
  add(UpDown1);
  add(Label2);
  add(Text1_5);
  add(UpDown2);
  add(Combo1);
  add(Label1_7);
  add(Text2a);
  for (Button& b : Command5) add(b);
  add(Combo2);
  add(Check8);
  for (Button& b : Command9) add(b);
}

// Names and descriptions for screen readers: a field is named by the label beside it; a control
// whose caption is a symbol, a blank or the same as another's says what it does.
void Form1::nameControls() {
  Text1_0.labelledBy = &Label1_0;
  Text1_3.labelledBy = &Label1_3;
  Text1_1.labelledBy = &Label1_1;
  Text2.labelledBy = &Label3;
  Text1_4.labelledBy = &Label1_4;
  Text1_5.labelledBy = &Label1_5;

  Command2.accessibleDescription =
      "lower the volume to \"to level [%]\" for \"dim ad [min]\" minutes, then put it back";
  nameDockButton();
  Command7.accessibleDescription = "start the music player";
  Command1.accessibleDescription = "end a dim or a scan (Ctrl+T)";
  Text2b.accessibleName = "music player handle";
  Text2b.accessibleDescription = "winamp hnd: the music player the buttons and cycles control";
  Command11.accessibleName = "find the music player again";
  Command3.accessibleDescription = "start the TV program and make it the target of the keys";
  Command6.accessibleDescription = "start the radio program and make it the target of the keys";
  Command10.accessibleDescription = "start the video player and make it the target of the keys";
  Command4.accessibleDescription = "step the TV or radio program through its stations";
  Text1_1.accessibleDescription = "seconds each station is held by SCAN TV";
  Text2.accessibleDescription = "task id of the program the keys go to";
  Command5a.accessibleDescription = "edit the command lines and the keys of OFF-ON pdvd";
  constexpr const char* kWhileRunning = "; the minutes can be changed while it runs";
  Check2.accessibleDescription =
      "alternate the volume: dim [min] minutes dimmed, no dim [min] minutes normal";
  Check7.accessibleDescription =
      std::string("pause and resume the video player on the dim and no dim minutes") +
      kWhileRunning;
  Check5.accessibleDescription = "pause or resume the music player";
  Check3.accessibleDescription =
      std::string("pause and resume the music player on the dim and no dim minutes") +
      kWhileRunning;
  UpDown1.accessibleName = "step " + accessibleNameOf(Text1_4);
  UpDown2.accessibleName = "step " + accessibleNameOf(Text1_5);
  UpDown1.accessibleDescription = UpDown2.accessibleDescription =
      "Up and Down add or take one minute, up to 30";
  Label2.accessibleName = "swap dim and no dim";
  Label2.accessibleDescription = "exchange the minutes of dim [min] and no dim [min]";
  Combo1.accessibleName = "dim and no dim pairs";
  Combo1.accessibleDescription = "pick a pair to put it into dim [min] and no dim [min]";
  Label1_7.accessibleDescription = "minutes of the work period so far";
  Text2a.accessibleName = "work timer minutes";
  Text2a.accessibleDescription = "minutes left of the countdown, or counted up";
  const char* const presetMinutes[] = {"60 minutes", "30 minutes", "5 minutes", "1 minute"};
  for (int i = 0; i < 4; ++i)
    Command5[static_cast<std::size_t>(i)].accessibleDescription =
        std::string("add ") + presetMinutes[i] + " to the countdown";
  Command5[4].accessibleName = "reset countdown";
  Command5[4].accessibleDescription = "end the countdown and offer to log the work period";
  Command5[5].accessibleName = "pause countdown";
  Command5[5].toggle = true;
  Combo2.accessibleName = "work type";
  Command9[0].accessibleName = "start count-up";
  Command9[1].accessibleName = "pause count-up";
  Command9[1].toggle = true;
  Command9[2].accessibleName = "stop count-up";
  Command9[2].accessibleDescription = "end the count-up and offer to log the work period";
  Command9[3].accessibleName = "stop sound";
}

// The dock button says what its next click does, not its arrow.
void Form1::nameDockButton() {
  Command8.accessibleName = Command8.caption == ">" ? "dock the window at the side"
                                                    : "narrow the docked window to one column";
}

void Form1::Command1_Click() {
  state.stopflag = -1;
  if (state.scanmode == 1) {
    busyLock.ena1();
    Timer1.setEnabled(false);
  }
}

void Form1::Command8_Click() {
  if (Command8.caption == ">") {
    geometry = {8000, 180, 3915, 8625, true};
    Command8.caption = "<";
  } else if (Command8.caption == "<") {
    geometry = {8955, 180, 2745, 8625, true};
    Command8.caption = ">";
  }
  nameDockButton();
}

}  // namespace tavo
