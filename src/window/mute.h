#pragma once

namespace tavo {

class Form1;
class Module2;

// `onmute` and `unmute`: silence the master volume and bring back the level it had, each through
// 2 % for a second. The station scan mutes for its "m" cells.
class Mute {
 public:
  Mute(Form1& form, Module2& module2) : form_(form), module2_(module2) {}

  void onmute();
  void unmute();

  // The level from before the mute.
  float mutedlevel = 0;

 private:
  Form1& form_;
  Module2& module2_;
};

}  // namespace tavo
