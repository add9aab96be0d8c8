// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktimer/work_timer.h"

#include <algorithm>
#include <limits>

#include "window/numbers.h"
#include "worktimer/number_forms.h"

namespace tavo {

namespace {

constexpr std::int16_t kMinCounter = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kMaxCounter = std::numeric_limits<std::int16_t>::max();

// One step of the counter; at the ends of its range it stays there instead of wrapping.
std::int16_t step(std::int16_t counter, int by) {
  return static_cast<std::int16_t>(std::clamp(counter + by, int{kMinCounter}, int{kMaxCounter}));
}

}  // namespace

std::int16_t WorkTimer::counter() const {
  return toInt16Nearest(leadingNumber(window_.Text2a.text));
}

double WorkTimer::total() const { return leadingNumber(window_.Label1_7.caption); }

void WorkTimer::setCounter(std::int16_t minutes) { window_.Text2a.text = std::to_string(minutes); }

void WorkTimer::setTotal(double minutes) { window_.Label1_7.caption = generalNumber(minutes); }

void WorkTimer::Command5_Click(int index) {
  static constexpr int kPresetMinutes[] = {60, 30, 5, 1};
  timermode = 1;
  for (int i = 0; i < 3; ++i) window_.Command9[i].enabled = false;
  switch (index) {
    case 5: {
      window_.Timer2a.setEnabled(!window_.Timer2a.enabled());
      window_.Command5[5].caption = window_.Timer2a.enabled() ? "pause" : "II";
      window_.Command5[5].pressed = !window_.Timer2a.enabled();
      break;
    }
    case 4: {
      window_.Text2a.text = "0";
      window_.Timer2a.setEnabled(false);
      for (int i = 0; i < 3; ++i) window_.Command9[i].enabled = true;
      timermode = 0;
      log_.genlog();
      break;
    }
    case 0:
    case 1:
    case 2:
    case 3: {
      const int m = kPresetMinutes[index];
      // A running timer is left alone, so the current minute is not restarted.
      if (!window_.Timer2a.enabled()) window_.Timer2a.setEnabled(true);
      // The counter is 16-bit: presets fill it up to its top and no further, and the total takes
      // only what the counter took, so the two agree.
      const double before = leadingNumber(window_.Text2a.text);
      const double loaded = std::min(before + m, double{kMaxCounter});
      window_.Text2a.text = generalNumber(loaded);
      setTotal(total() + std::max(0.0, loaded - before));
      break;
    }
    default:
      break;
  }
}

void WorkTimer::Command9_Click(int index) {
  switch (index) {
    case 0: {
      if (timermode == 1) return;
      timermode = 2;
      alertoption = window_.Check8.value != 0 ? 1 : 2;
      for (Button& b : window_.Command5) b.enabled = false;
      window_.Command9[0].enabled = false;
      MessageBoxRequest question;
      question.text = "want to warn at 30 min or not?";
      question.style = BoxStyle::YesNo;
      warnat = dialogs_.messageBox(question) == BoxAnswer::Yes ? 30 : -1;
      window_.Timer2a.setEnabled(true);
      window_.Text2a.text = "0";
      alerts_.i10 = 0;
      break;
    }
    case 1: {
      if (timermode != 2) return;
      const bool pausing = window_.Timer2a.enabled();
      window_.Timer2a.setEnabled(!pausing);
      window_.Command9[1].caption = pausing ? "II" : "pause";
      window_.Command9[1].pressed = pausing;
      break;
    }
    case 2: {
      log_.genlog();
      window_.Timer2a.setEnabled(false);
      // A sound still looping goes on: only a play ends it.
      alerts_.stopFlasher();
      window_.Text2a.text = "0";
      for (Button& b : window_.Command5) b.enabled = true;
      window_.Command9[0].enabled = true;
      window_.Command9[1].caption = "pause";
      window_.Command9[1].pressed = false;
      timermode = 0;
      break;
    }
    default:
      break;
  }
}

void WorkTimer::Timer2a_Timer() {
  Due due = countMinute();
  // The minutes that pass while a box of this tick is open are counted once it closes, each once.
  // Of what they bring up only the last is shown, but a finish question at once: its answer
  // decides how the minutes after it count.
  while (due != Due::Nothing) {
    raise(due);
    due = Due::Nothing;
    while (due != Due::FinishQuestion && window_.Timer2a.takeMissedTick()) {
      const Due next = countMinute();
      if (next != Due::Nothing) due = next;
    }
  }
}

WorkTimer::Due WorkTimer::countMinute() {
  if (timermode == 2) {
    const std::int16_t c = step(counter(), +1);
    setCounter(c);
    setTotal(c);
    return c == warnat || c % 60 == 0 ? Due::Alert : Due::Nothing;
  }
  if (timermode == 1) {
    const std::int16_t before = counter();
    const std::int16_t c = step(before, -1);
    setCounter(c);
    // Overtime minutes count one by one, as far as the counter goes; the planned ones came with
    // the presets.
    if (window_.declined != 0) setTotal(total() + (before - c));
    if (c == 0) return Due::FinishQuestion;
    if (c < 0 && c % 30 == 0) return Due::OvertimeReminder;
  }
  return Due::Nothing;
}

void WorkTimer::raise(Due due) {
  switch (due) {
    case Due::Alert:
      alerts_.i10 = 0;
      alerts_.alert(alertoption);
      break;
    case Due::FinishQuestion:
      finishQuestion();
      break;
    case Due::OvertimeReminder: {
      MessageBoxRequest reminder;
      reminder.text = "aaa = " + window_.Text2a.text;
      reminder.systemModal = true;
      notifier_.notify(kNotificationSummary, reminder.text);
      dialogs_.messageBox(reminder);
      break;
    }
    case Due::Nothing:
      break;
  }
}

void WorkTimer::finishQuestion() {
  sound_.loop();
  MessageBoxRequest question;
  question.text = "timer finish ,yes to extend";
  question.style = BoxStyle::YesNo;
  notifier_.notify(kNotificationSummary, question.text);
  question.systemModal = true;
  if (dialogs_.messageBox(question) == BoxAnswer::Yes) {
    window_.Text2a.text = "30";
    setTotal(total() + 30);
    window_.declined = 0;
  } else {
    window_.declined = -1;
  }
  sound_.once();
}

}  // namespace tavo
