// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktimer/alerts.h"

namespace tavo {

void Alerts::alert(std::int16_t option1) {
  sound_.loop();
  // Seen also when the window is hidden behind a full-screen program.
  notifier_.notify(kNotificationSummary, "Counter now= " + window_.Text2a.text);
  if (window_.Check8.value == 0) {
    // The flasher ends the loop at its 30th tick.
    window_.Timer4.setEnabled(true);
    return;
  }
  if (option1 == 1 || option1 == 2) {
    shell_.restoreWindow();
    MessageBoxRequest box;
    box.text = "Counter now= " + window_.Text2a.text;
    box.systemModal = true;
    dialogs_.messageBox(box);
  }
  sound_.once();
}

void Alerts::Timer4_Timer() {
  shell_.flashWindow();
  ++i10;
  if (i10 == 30) sound_.once();
  // From here the count cycles through 31..199, so it meets 30 only once per alert.
  if (i10 == 200) i10 = 31;
}

void Alerts::Command9_3_Click() {
  stopFlasher();
  sound_.once();
}

void Alerts::stopFlasher() {
  window_.Timer4.setEnabled(false);
  shell_.clearFlash();
}

}  // namespace tavo
