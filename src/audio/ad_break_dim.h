#pragma once

namespace tavo {

class Form1;

// "dim AD vol": takes the master volume down to "to level [%]" for "dim ad [min]" minutes, then
// puts it back. The whole dim runs inside the click, handling window events once a second.
class AdBreakDim {
 public:
  explicit AdBreakDim(Form1& form) : form_(form) {}

  void Command2_Click();

 private:
  Form1& form_;
  // A dim started inside a running one (possible once STOP has released the busy lock) leaves the
  // close-time restore to the outer one, which knows the level from before any dimming.
  bool dimming_ = false;
};

}  // namespace tavo
