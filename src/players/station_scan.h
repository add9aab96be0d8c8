#pragma once

#include <cstdint>
#include <string>

namespace tavo {

class Form1;
class Mute;

// "SCAN TV": brings the active target to the front at once and then every "scan duration" seconds,
// and types the key sequence of the next ticked station of the station table.
class StationScan {
 public:
  StationScan(Form1& form, Mute& mute) : form_(form), mute_(mute) {}

  void Command4_Click();  // "SCAN TV"
  void Timer1_Timer();
  // One step: find the next ticked station, activate the target, act on its cell.
  void scana();

  // The virtual keys of the typed characters, none for a character without a key.
  static int virtualKeyOf(char c);

 private:
  // A message box: why a scan does not start, or what it cannot do here.
  void tell(const std::string& text);
  void typeCell(const std::string& cell);

  Form1& form_;
  Mute& mute_;
  bool stepping_ = false;
  bool toldNoKeys_ = false;
};

// What the user is told when a scan cannot start.
inline constexpr const char* kMustTickSome = "must tick some!!";
inline constexpr const char* kTargetNotATaskId =
    "\"flyTV ID\" must hold the task id of the program to scan, a whole number.";
inline constexpr const char* kNegativeScanDuration =
    "\"scan duration [sec]\" must not be negative.";
inline constexpr const char* kKeysCannotReach =
    "Keystrokes cannot reach other programs on this desktop (it offers no X11 display), so the "
    "scan cannot select stations.";

}  // namespace tavo
