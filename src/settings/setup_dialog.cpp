/*
 * Moves five texts between the shared state and the text boxes of a dialog: Form_Load fills the
 * boxes, and OK or save copies them back, so typing alone leaves the state untouched.
 */
#include "settings/setup_dialog.h"

namespace tavo {

setup::setup(SharedState& state) : Form("Setup"), state_(state) {
  clientWidth = 6435;
  clientHeight = 3435;
  geometry = {3360, 3135, 0, 0, false};
  font.bold = true;

  cmd0.isDefault = true;
  // Being the cancel button too, Esc stores the texts just as Enter does.
  cmd0.isCancel = true;
  cmd0.onClick = [this] { cmd0_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command3.onClick = [this] { Command3_Click(); };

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
  add(cmd0);
  add(Command1);
  add(Command3);
}

void setup::Form_Load() {
  Text1.text = state_.wamppath;
  Text2.text = state_.tvpath;
  Text4_0.text = state_.playerpath;
  Text4_1.text = state_.skey1;
  Text4_2.text = state_.skey2;
}

void setup::cmd0_Click() {
  copyToState();
  close();
}

// Undoes nothing: texts already stored by Command3 stay in the state.
void setup::Command1_Click() { close(); }

void setup::Command3_Click() { copyToState(); }

void setup::copyToState() {
  state_.wamppath = Text1.text;
  state_.skey1 = Text4_1.text;
  state_.skey2 = Text4_2.text;
  state_.tvpath = Text2.text;
  state_.playerpath = Text4_0.text;
}

}  // namespace tavo
