#pragma once

#include <string>

#include "window/form1.h"

namespace tavo {

class Dialogs;
class Runtime;
class System;
// The work-log dialogue: offers to append one line about the work period that has just ended to
// the work log, and always sets the minutes total back to "0".
class WorkLogDialogue {
 public:
  WorkLogDialogue(Form1& form, Dialogs& dialogs, Runtime& runtime, System& system)
      : form_(form), dialogs_(dialogs), runtime_(runtime), system_(system) {}

  void genlog();

 private:
  void appendline(const std::string& path, const std::string& text);
  void reportUnsaved(const std::string& path, const std::string& reason, const std::string& line);

  Form1& form_;
  Dialogs& dialogs_;
  Runtime& runtime_;
  System& system_;
};

}  // namespace tavo
