#pragma once

#include <string>

#include "window/form1.h"

namespace tavo {

// The work-log dialogue: offers to append one line about the work period that has just ended to
// tavo.log, and always sets the minutes total back to "0".
class WorkLog {
 public:
  explicit WorkLog(Form1& form) : form_(form) {}

  void genlog();

 private:
  // The line of the log: used time, its clock time, today's date, work type, TAB-separated.
  std::string logLine(const std::string& usedTime, const std::string& workType);
  void appendline(const std::string& path, const std::string& text);
  void reportUnsaved(const std::string& path, const std::string& reason, const std::string& line);

  Form1& form_;
};

}  // namespace tavo
