// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "window/controls.h"
#include "window/window_timer.h"
#include "worktimer/alerts.h"
#include "worktimer/work_log_dialogue.h"

namespace tavo {

class Dialogs;
class Notifier;
// The work timer in whole minutes: a countdown loaded by presets that asks to extend when it runs
// out and then counts overtime, or a count-up that alerts at its warning minute and every full
// hour. `Label1(7)` keeps the minutes total of the work period for the log.
class WorkTimer {
 public:
  // The parts of the main window the work timer uses.
  struct WindowParts {
    TextBox& Text2a;                  // the counter
    Label& Label1_7;                  // "count": the minutes total
    std::array<Button, 6>& Command5;  // the countdown's presets
    std::array<Button, 4>& Command9;  // the count-up's buttons
    CheckBox& Check8;                 // "Modal alert"
    WindowTimer& Timer2a;
    std::int16_t& declined;  // the last finish question was answered "no": overtime counts
  };

  WorkTimer(WindowParts window, AlertSound& sound, Alerts& alerts, WorkLogDialogue& log,
            Dialogs& dialogs, Notifier& notifier)
      : window_(window),
        sound_(sound),
        alerts_(alerts),
        log_(log),
        dialogs_(dialogs),
        notifier_(notifier) {}

  // "1h", "30m", "5m", "1m", "reset", "pause"
  void Command5_Click(int index);
  // "start", "pause", "stop" of the count-up
  void Command9_Click(int index);
  // The minute tick.
  void Timer2a_Timer();

  // 0: stopped, 1: the countdown, 2: the count-up.
  std::int16_t timermode = 0;
  // The count-up's warning minute, -1 for none; the alert it gives: 1 a modal box, 2 a notice.
  std::int16_t warnat = 0;
  std::int16_t alertoption = 0;

 private:
  std::int16_t counter() const;
  double total() const;
  void setCounter(std::int16_t minutes);
  void setTotal(double minutes);
  // What a minute of the tick brings up.
  enum class Due { Nothing, Alert, FinishQuestion, OvertimeReminder };
  Due countMinute();
  void raise(Due due);
  void finishQuestion();

  WindowParts window_;
  AlertSound& sound_;
  Alerts& alerts_;
  WorkLogDialogue& log_;
  Dialogs& dialogs_;
  Notifier& notifier_;
};

}  // namespace tavo
