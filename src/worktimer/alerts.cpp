#include "worktimer/alerts.h"

namespace tavo {

void Alerts::alert(std::int16_t option1) {
  sound_.loop();
  // Seen also when the window is hidden behind a full-screen program.
  form_.desktop.notifier.notify(kNotificationSummary, "Counter now= " + form_.Text2a.text);
  if (form_.Check8.value == 0) {
    // The flasher ends the loop at its 30th tick.
    form_.Timer4.setEnabled(true);
    return;
  }
  if (option1 == 1 || option1 == 2) {
    form_.desktop.shell.restoreWindow();
    MessageBoxRequest box;
    box.text = "Counter now= " + form_.Text2a.text;
    box.systemModal = true;
    form_.desktop.dialogs.messageBox(box);
  }
  sound_.once();
}

void Alerts::Timer4_Timer() {
  form_.desktop.shell.flashWindow();
  ++form_.i10;
  if (form_.i10 == 30) sound_.once();
  // From here the count cycles through 31..199, so it meets 30 only once per alert.
  if (form_.i10 == 200) form_.i10 = 31;
}

void Alerts::Command9_3_Click() {
  stopFlasher();
  sound_.once();
}

void Alerts::stopFlasher() {
  form_.Timer4.setEnabled(false);
  form_.desktop.shell.clearFlash();
}

}  // namespace tavo
