// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop.h"
#include "window/controls.h"
#include "window/window_timer.h"

namespace tavo {

class Dialogs;
class Notifier;
class WindowShell;
// The title of the desktop notifications that go with the work timer's alerts.
inline constexpr const char* kNotificationSummary = "Tavo work timer";

// The alert sound: one file, played looping or once. A new play replaces the one playing, so a
// single play is what ends a loop.
class AlertSound {
 public:
  AlertSound(Sound& sound, std::string path) : sound_(sound), path_(std::move(path)) {}
  void loop() { sound_.play(path_, true); }
  void once() { sound_.play(path_, false); }

 private:
  Sound& sound_;
  std::string path_;
};

// The count-up's alert: a looping sound with either the flasher or a system-modal reminder, and
// the means to silence it.
class Alerts {
 public:
  // The parts of the main window the alerts use.
  struct WindowParts {
    TextBox& Text2a;   // the work-timer counter, quoted by the alert
    CheckBox& Check8;  // "Modal alert"
    WindowTimer& Timer4;
  };

  Alerts(WindowParts window, AlertSound& sound, Dialogs& dialogs, Notifier& notifier,
         WindowShell& shell)
      : window_(window), sound_(sound), dialogs_(dialogs), notifier_(notifier), shell_(shell) {}

  void alert(std::int16_t option1);
  void Timer4_Timer();      // the flasher
  void Command9_3_Click();  // "stop sound", and the menu's "clear flashing"
  // Stops the flasher and gives the window back its normal look; the sound is left as it is.
  void stopFlasher();

  // The flasher's ticks since the alert; at the 30th the looping sound plays out once more and
  // stops.
  std::int16_t i10 = 0;

 private:
  WindowParts window_;
  AlertSound& sound_;
  Dialogs& dialogs_;
  Notifier& notifier_;
  WindowShell& shell_;
};

}  // namespace tavo
