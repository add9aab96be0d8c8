// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/desktop.h"
#include "window/controls.h"

namespace tavo {

class Dialogs;
class Runtime;
class System;
// The work-log dialogue: offers to append one line about the work period that has just ended to
// the work log, and always sets the minutes total back to "0".
class WorkLogDialogue {
 public:
  // The parts of the main window the dialogue uses.
  struct WindowParts {
    ComboBox& Combo2;  // work type for the log
    Label& Label1_7;   // the minutes total of the work period
  };

  WorkLogDialogue(WindowParts window, Dialogs& dialogs, Runtime& runtime, System& system)
      : window_(window), dialogs_(dialogs), runtime_(runtime), system_(system) {}

  void genlog();

 private:
  void appendline(const std::string& path, const std::string& text);
  void reportUnsaved(const std::string& path, const std::string& reason, const std::string& line);

  WindowParts window_;
  Dialogs& dialogs_;
  Runtime& runtime_;
  System& system_;
};

}  // namespace tavo
