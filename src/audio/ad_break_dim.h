#pragma once

#include <cstdint>

namespace tavo {

class Runtime;
class Notifier;
class BusyLock;
class Form1;
class Module2;

// "dim AD vol": takes the master volume down to "to level [%]" for "dim ad [min]" minutes, then
// puts it back. The whole dim runs inside the click, handling window events once a second.
class AdBreakDim {
 public:
  AdBreakDim(Form1& form, BusyLock& busyLock, Module2& module2, Runtime& runtime,
             Notifier& notifier)
      : form_(form),
        busyLock_(busyLock),
        module2_(module2),
        runtime_(runtime),
        notifier_(notifier) {}

  void Command2_Click();

  bool running() const { return dimming_; }
  // Whole seconds until the dimmed level ends; 0 while no dim holds it.
  int secondsLeft() const { return secondsLeft_; }

  // The level from before the dim, put back when it ends.
  std::int16_t adsaved = 0;

 private:
  Form1& form_;
  BusyLock& busyLock_;
  Module2& module2_;
  Runtime& runtime_;
  Notifier& notifier_;
  // Whether a dim is running: one started inside it keeps the level from before the first.
  bool dimming_ = false;
  int secondsLeft_ = 0;
};

}  // namespace tavo
