#pragma once

namespace tavo {

class Dialogs;
class Form1;
class WinAMP_Control;

// The main window's controls of the music player: "call w-amp", the reget button and
// "pause wamp".
class MusicPlayerRemote {
 public:
  MusicPlayerRemote(Form1& form, WinAMP_Control& wamp, Dialogs& dialogs)
      : form_(form), wamp_(wamp), dialogs_(dialogs) {}

  // "call w-amp": start the player, find it, let the user load something, then Play. When the
  // player cannot be started or found, the program ends through its normal close, so nothing
  // changed since start-up is lost.
  void Command7_Click();
  // Reget: finds the player again.
  void Command11_Click();
  // "pause wamp": stops the play cycle, then toggles the player's pause.
  void Check5_Click();

 private:
  void tellAndEnd(const char* text);

  Form1& form_;
  WinAMP_Control& wamp_;
  Dialogs& dialogs_;
};

}  // namespace tavo
