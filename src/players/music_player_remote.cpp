#include "players/music_player_remote.h"

#include <string>

#include "players/music_player_control.h"
#include "window/form1.h"

namespace tavo {

namespace {
constexpr const char* kNotFound = "Couldn't find WinAMP's Window";

void tell(Dialogs& dialogs, const char* text) {
  MessageBoxRequest box;
  box.text = text;
  dialogs.messageBox(box);
}
}  // namespace

void MusicPlayerRemote::tellAndEnd(const char* text) {
  tell(dialogs_, text);
  if (!form_.unloaded()) form_.close();
}

void MusicPlayerRemote::Command7_Click() {
  if (!wamp_.startwamp()) {
    tellAndEnd("Couldn't start WinAMP");
    return;
  }
  if (!wamp_.findwampAfterStart()) {
    if (!form_.unloaded()) tellAndEnd(kNotFound);
    return;
  }
  tell(dialogs_, "when ready load  cont to start play");
  if (form_.unloaded()) return;
  wamp_.wampcmd(kWampPlay);
  form_.Text2.tooltip = "wamp";
}

void MusicPlayerRemote::Command11_Click() {
  if (wamp_.findwamp()) {
    form_.Text2b.text = std::to_string(wamp_.wamphnd);
  } else {
    tell(dialogs_, kNotFound);
  }
  form_.Text2.tooltip = "wamp";
}

void MusicPlayerRemote::Check5_Click() {
  if (form_.Check3.value == 1) {
    form_.Timer3.setEnabled(false);
    form_.Check3.setValue(0);
  }
  wamp_.wampcmd(kWampPauseUnpause);
}

}  // namespace tavo
