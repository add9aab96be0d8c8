// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/controls.h"
#include "window/form.h"
#include "window/shared_state.h"

namespace tavo {

// The Setup dialog: edits the command lines and send-key strings in memory; tavo.ini gets them
// when the main window closes. Built afresh for each opening.
class setup : public Form {
 public:
  explicit setup(SharedState& state);

  Label Label1_0{"Label1(0)", "winamp path", {105, 105, 1230, 240}};
  TextBox Text1{"Text1", "", {105, 420, 3570, 285}};  // wamppath
  Label Label1_1{"Label1(1)", "tv path", {105, 735, 1230, 240}};
  TextBox Text2{"Text2", "", {105, 1005, 3570, 285}};  // tvpath
  Label Label1_2{"Label1(2)", "player path", {105, 1320, 1230, 240}};
  TextBox Text4_0{"Text4(0)", "", {105, 1545, 3570, 285}};  // playerpath
  Label Label1_3{"Label1(3)", "skey1", {105, 1815, 1230, 240}};
  TextBox Text4_1{"Text4(1)", "", {105, 2040, 1185, 285}};  // skey1
  Label Label1_4{"Label1(4)", "skey2", {1725, 1860, 1230, 240}};
  TextBox Text4_2{"Text4(2)", "", {1725, 2085, 1230, 285}};  // skey2
  // Ticked: a dim lowers only the programs' own sound, not the master volume.
  CheckBox Check1{"Check1", "dim only the programs Tavo starts and drives", {105, 2460, 6200, 285}};
  Button cmd0{"cmd0", "OK", {120, 2880, 735, 375}};  // also Enter and Esc
  Button Command1{"Command1", "Cancel", {960, 2880, 735, 375}};
  Button Command3{"Command3", "save", {1800, 2880, 735, 375}};

  void Form_Load();
  void cmd0_Click();
  void Command1_Click();
  void Command3_Click();

 private:
  void copyToState();

  SharedState& state_;
};

}  // namespace tavo
