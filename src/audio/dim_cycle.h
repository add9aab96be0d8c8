#pragma once

namespace tavo {

class Form1;

// "OFF-ON dim": alternates the master volume between "to level [%]" for "dim [min]" minutes and
// the level it had before for "no dim [min]" minutes, counted by the one-minute `Timer2`. Also the
// preset list of length pairs and the swap label.
class DimCycle {
 public:
  explicit DimCycle(Form1& form) : form_(form) {}

  void Check2_Click();
  void Timer2_Timer();
  // Remembers the current pair of lengths in the preset list.
  void add2combo();
  void Combo1_Click(int index);
  void Label2_Click();

 private:
  void startDimPhase();

  Form1& form_;
};

}  // namespace tavo
