// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setup_dialog.h"

namespace tavo {

setup::setup(SharedState& state) : Form("Setup"), state_(state) {
  clientWidth = 6435;
  clientHeight = 3795;
  geometry = {3360, 3135, 0, 0, false};
  font.bold = true;

  // One button is both default and cancel, so Esc keeps the edits just as Enter does; Command1 is
  // the way to leave without keeping them.
  cmd0.isDefault = true;
  cmd0.isCancel = true;
  cmd0.onClick = [this] { cmd0_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command3.onClick = [this] { Command3_Click(); };

  // Each box is tied to the label added just before it; a new box needs its own label here and a
  // place in the order of add() calls below.
  Text1.labelledBy = &Label1_0;
  Text2.labelledBy = &Label1_1;
  Text4_0.labelledBy = &Label1_2;
  Text4_1.labelledBy = &Label1_3;
  Text4_2.labelledBy = &Label1_4;
  Text1.accessibleDescription = "command line that starts the music player";
  Text2.accessibleDescription = "command line that starts the TV program";
  Text4_0.accessibleDescription = "command line that starts the video player";
  Text4_1.accessibleDescription =
      "keys OFF-ON pdvd sends to the video player as it starts and as a no dim phase begins";
  Text4_2.accessibleDescription =
      "keys OFF-ON pdvd sends to the video player as a dim phase begins and as it stops in one";
  Check1.accessibleDescription =
      "unticked, a dim lowers the master volume; ticked, only the sound of the target task and "
      "of the programs the call buttons started, so that alerts and other programs keep theirs";
  cmd0.accessibleDescription = "keep the edits and close (also Enter and Esc)";
  Command1.accessibleDescription = "close without keeping the edits since the last save";
  Command3.accessibleDescription = "keep the edits and leave the dialog open";

  // Tab order follows the order of adding.
  add(Label1_0);
  add(Text1);
  add(Label1_1);
  add(Text2);
  add(Label1_2);
  add(Text4_0);
  add(Label1_3);
  add(Text4_1);
  add(Label1_4);
  add(Text4_2);
  add(Check1);
  add(cmd0);
  add(Command1);
  add(Command3);
}

// Fills the controls from the shared state. Edits then live only in the controls until
// copyToState() runs. radiopath has no box here and keeps its value.
void setup::Form_Load() {
  Text1.text = state_.wamppath;
  Text2.text = state_.tvpath;
  Text4_0.text = state_.playerpath;
  Text4_1.text = state_.skey1;
  Text4_2.text = state_.skey2;
  // Any value but 0 shows as ticked, and copyToState() brings it back as 1: a 2 would become 1 on
  // the next save.
  Check1.value = state_.dimprograms != 0 ? 1 : 0;
}

void setup::cmd0_Click() {
  copyToState();
  close();
}

// Nothing is undone: what Command3 copied earlier stays in the state, and only later edits are
// lost.
void setup::Command1_Click() { close(); }

void setup::Command3_Click() { copyToState(); }

// Changes the state in memory only; SettingsFile::write1() is what puts such values into tavo.ini.
// The texts are taken as typed, so an emptied box stores an empty command line or key string.
void setup::copyToState() {
  state_.wamppath = Text1.text;
  state_.skey1 = Text4_1.text;
  state_.skey2 = Text4_2.text;
  state_.tvpath = Text2.text;
  state_.playerpath = Text4_0.text;
  state_.dimprograms = Check1.value == 1 ? 1 : 0;
}

}  // namespace tavo
