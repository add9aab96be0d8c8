#pragma once

#include <string>

#include "window/form1.h"

namespace tavo {

// The work-log dialogue: offers to append one line about the work period that has just ended to
// the work log, and always sets the minutes total back to "0".
class WorkLogDialogue {
 public:
  explicit WorkLogDialogue(Form1& form) : form_(form) {}

  void genlog();

 private:
  void appendline(const std::string& path, const std::string& text);
  void reportUnsaved(const std::string& path, const std::string& reason, const std::string& line);

  Form1& form_;
};

}  // namespace tavo
