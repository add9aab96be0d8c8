#pragma once

#include <string>

namespace tavo {

class DimCycle;
class Form1;
class WinAMP_Control;
struct CheckBox;
struct TextBox;

// "OFF-ON play" and "OFF-ON pdvd": pause and resume the music player or the video player on the
// minute schedule of "dim [min]" and "no dim [min]", counted by `Timer3`. What a phase change
// sends depends on the target tag at that moment.
class PlayCycle {
 public:
  PlayCycle(Form1& form, WinAMP_Control& wamp, DimCycle& dimCycle)
      : form_(form), wamp_(wamp), dimCycle_(dimCycle) {}

  void Check3_Click();
  void Check7_Click();
  void Timer3_Timer();

  // Activates the task id in the target box, pauses `pauseMs` without handling events, then types
  // `keys` into it. A target box that holds no task id is reported and nothing is sent.
  void sendToTarget(const std::string& keys, int pauseMs);

 private:
  // True when the cycle may start: the first phase's length is a whole number of minutes.
  bool firstPhaseLengthOk(CheckBox& box);
  void stopTimerAndSwitchOffDim();

  Form1& form_;
  WinAMP_Control& wamp_;
  DimCycle& dimCycle_;
};

}  // namespace tavo
