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

std::int16_t WorkTimer::counter() const { return toInt16Nearest(leadingNumber(form_.Text2a.text)); }

double WorkTimer::total() const { return leadingNumber(form_.Label1_7.caption); }

void WorkTimer::setCounter(std::int16_t minutes) { form_.Text2a.text = std::to_string(minutes); }

void WorkTimer::setTotal(double minutes) { form_.Label1_7.caption = generalNumber(minutes); }

void WorkTimer::Command5_Click(int index) {
  static constexpr int kPresetMinutes[] = {60, 30, 5, 1};
  SharedState& state = form_.state;
  state.timermode = 1;
  for (int i = 0; i < 3; ++i) form_.Command9[i].enabled = false;
  switch (index) {
    case 5: {
      form_.Timer2a.setEnabled(!form_.Timer2a.enabled());
      form_.Command5[5].caption = form_.Timer2a.enabled() ? "pause" : "II";
      break;
    }
    case 4: {
      form_.Text2a.text = "0";
      form_.Timer2a.setEnabled(false);
      for (int i = 0; i < 3; ++i) form_.Command9[i].enabled = true;
      state.timermode = 0;
      log_.genlog();
      break;
    }
    case 0:
    case 1:
    case 2:
    case 3: {
      const int m = kPresetMinutes[index];
      // A running timer is left alone, so the current minute is not restarted.
      if (!form_.Timer2a.enabled()) form_.Timer2a.setEnabled(true);
      // The counter is 16-bit: presets fill it up to its top and no further.
      const double loaded = std::min(leadingNumber(form_.Text2a.text) + m, double{kMaxCounter});
      form_.Text2a.text = generalNumber(loaded);
      setTotal(total() + m);
      break;
    }
    default:
      break;
  }
}

void WorkTimer::Command9_Click(int index) {
  SharedState& state = form_.state;
  switch (index) {
    case 0: {
      if (state.timermode == 1) return;
      state.timermode = 2;
      state.alertoption = form_.Check8.value != 0 ? 1 : 2;
      for (Button& b : form_.Command5) b.enabled = false;
      form_.Command9[0].enabled = false;
      MessageBoxRequest question;
      question.text = "want to warn at 30 min or not?";
      question.style = BoxStyle::YesNo;
      state.warnat = form_.desktop.dialogs.messageBox(question) == BoxAnswer::Yes ? 30 : -1;
      form_.Timer2a.setEnabled(true);
      form_.Text2a.text = "0";
      form_.i10 = 0;
      break;
    }
    case 1: {
      if (state.timermode != 2) return;
      const bool pausing = form_.Timer2a.enabled();
      form_.Timer2a.setEnabled(!pausing);
      form_.Command9[1].caption = pausing ? "II" : "pause";
      break;
    }
    case 2: {
      log_.genlog();
      form_.Timer2a.setEnabled(false);
      // A sound still looping goes on: only a play ends it.
      alerts_.stopFlasher();
      form_.Text2a.text = "0";
      for (Button& b : form_.Command5) b.enabled = true;
      form_.Command9[0].enabled = true;
      form_.Command9[1].caption = "pause";
      state.timermode = 0;
      break;
    }
    default:
      break;
  }
}

void WorkTimer::Timer2a_Timer() {
  SharedState& state = form_.state;
  if (state.timermode == 2) {
    const std::int16_t c = step(counter(), +1);
    setCounter(c);
    setTotal(c);
    if (c == state.warnat || c % 60 == 0) {
      form_.i10 = 0;
      alerts_.alert(state.alertoption);
    }
  } else if (state.timermode == 1) {
    const std::int16_t c = step(counter(), -1);
    setCounter(c);
    // Overtime minutes count one by one; the planned ones came with the presets.
    if (state.declined != 0) setTotal(total() + 1);
    if (c == 0) {
      finishQuestion();
    } else if (c < 0 && c % 30 == 0) {
      MessageBoxRequest reminder;
      reminder.text = "aaa = " + form_.Text2a.text;
      reminder.systemModal = true;
      form_.desktop.notifier.notify(kNotificationSummary, reminder.text);
      form_.desktop.dialogs.messageBox(reminder);
    }
  }
}

void WorkTimer::finishQuestion() {
  sound_.loop();
  MessageBoxRequest question;
  question.text = "timer finish ,yes to extend";
  question.style = BoxStyle::YesNo;
  form_.desktop.notifier.notify(kNotificationSummary, question.text);
  question.systemModal = true;
  if (form_.desktop.dialogs.messageBox(question) == BoxAnswer::Yes) {
    form_.Text2a.text = "30";
    setTotal(total() + 30);
    form_.state.declined = 0;
  } else {
    form_.state.declined = -1;
  }
  sound_.once();
}

}  // namespace tavo
