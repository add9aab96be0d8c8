#pragma once

#include <cstdint>
#include <string>

namespace tavo {

class Dialogs;
class Launcher;
class Windows;
class Form1;
class Module2;

// "call flyTV", "call radio" and "call pdvd": start a program from its command line and make it
// the active target (task id in `Text2`, tag as its tooltip, station-table row in `Text4`).
class Launchers {
 public:
  Launchers(Form1& form, Module2& module2, Dialogs& dialogs, Launcher& launcher, Windows& windows)
      : form_(form), module2_(module2), dialogs_(dialogs), launcher_(launcher), windows_(windows) {}

  void Command3_Click();   // "call flyTV"
  void Command6_Click();   // "call radio"
  void Command10_Click();  // "call pdvd"

  // What the user is told when a launcher's command line cannot be started.
  static std::string startFailedText(const std::string& button, const std::string& commandLine);

 private:
  // The task id, or 0 after telling the user that the command line could not be started.
  std::int32_t start(const char* button, const std::string& commandLine);

  Form1& form_;
  Module2& module2_;
  Dialogs& dialogs_;
  Launcher& launcher_;
  Windows& windows_;
};

}  // namespace tavo
