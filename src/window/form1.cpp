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

  // Tab order follows the order of adding.
  add(Command2);
  add(Label1_0);
  add(Text1_0);
  add(Label1_3);
  add(Text1_3);
  add(Command8);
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
}

}  // namespace tavo
