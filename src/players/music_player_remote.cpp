// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/music_player_remote.h"

#include <string>

#include "platform/desktop.h"
#include "players/winamp_control.h"

namespace tavo {

namespace {
constexpr const char* kNotFound = "Couldn't find WinAMP's Window";

void tell(Dialogs& dialogs, const char* text) {
  MessageBoxRequest box;
  box.text = text;
  dialogs.messageBox(box);
}
}  // namespace

// The window can close while the message box is open, so the flag is read after it and a window
// already gone is not closed again.
void MusicPlayerRemote::tellAndEnd(const char* text) {
  tell(dialogs_, text);
  if (!window_.shutdown.unloaded()) window_.form.close();
}

void MusicPlayerRemote::Command7_Click() {
  if (!wamp_.startwamp()) {
    tellAndEnd("Couldn't start WinAMP");
    return;
  }
  if (!wamp_.findwampAfterStart()) {
    // False also comes back when the window closed during the wait; then there is nobody to tell
    // and nothing left to close.
    if (!window_.shutdown.unloaded()) tellAndEnd(kNotFound);
    return;
  }
  tell(dialogs_, "when ready load  cont to start play");
  if (window_.shutdown.unloaded()) return;
  wamp_.wampcmd(kWampPlay);
  window_.Text2.tooltip = "wamp";
}

void MusicPlayerRemote::Command11_Click() {
  if (wamp_.findwamp()) {
    window_.Text2b.text = std::to_string(wamp_.wamphnd);
  } else {
    tell(dialogs_, kNotFound);
  }
  // Set even when no player was found: at a phase change the play cycle reads this tag and sends
  // its pause command only for "wamp".
  window_.Text2.tooltip = "wamp";
}

void MusicPlayerRemote::Check5_Click() {
  if (window_.Check3.value == 1) {
    window_.Timer3.setEnabled(false);
    window_.Check3.setValue(0);
  }
  wamp_.wampcmd(kWampPauseUnpause);
}

}  // namespace tavo
