#pragma once

#include <string>

namespace tavo {

class Form1;
class Module2;

// "OFF-ON dim": alternates the master volume between "to level [%]" for "dim [min]" minutes and
// the level it had before for "no dim [min]" minutes, counted by the one-minute `Timer2`. Also the
// choice from the preset list of length pairs and the swap label.
class DimCycle {
 public:
  DimCycle(Form1& form, Module2& module2) : form_(form), module2_(module2) {}

  void Check2_Click();
  void Timer2_Timer();
  void Combo1_Click(int index);
  void Label2_Click();

  // The minutes counted in the current phase, and the field text giving the phase's length.
  int dimcount = 0;
  std::string dimlength;

 private:
  void startDimPhase();

  Form1& form_;
  Module2& module2_;
};

}  // namespace tavo
