// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktimer/work_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "worktimer/timer_rig.h"

namespace tavo {
namespace {

using Plays = std::vector<std::pair<double, bool>>;

// Keeps the order of the given pointers, so one comparison with kAll6 or a literal vector covers a
// whole button group.
std::vector<bool> enabled(const std::vector<Button*>& buttons) {
  std::vector<bool> result;
  for (Button* b : buttons) result.push_back(b->enabled);
  return result;
}

// The two button rows the tests drive. In countdown, 0 loads 60 minutes, 1 loads 30, 2 loads 5, 3
// loads 1, 4 resets and 5 pauses; in countUp, 0 starts, 1 pauses and 2 stops. The pointers refer
// into the form, so a Groups must not outlive the TimerRig it was built from.
struct Groups {
  explicit Groups(Form1& f)
      : countdown{&f.Command5[0], &f.Command5[1], &f.Command5[2],
                  &f.Command5[3], &f.Command5[4], &f.Command5[5]},
        countUp{&f.Command9[0], &f.Command9[1], &f.Command9[2]} {}
  std::vector<Button*> countdown, countUp;
};

const std::vector<bool> kAll6(6, true), kNone6(6, false), kAll3(3, true), kNone3(3, false);

TEST(WorkTimer, StartsWithBothGroupsAlertChoiceAndWorkTypeUsable) {
  TimerRig r;
  Groups g(r.form);
  EXPECT_EQ(enabled(g.countdown), kAll6);
  EXPECT_EQ(enabled(g.countUp), kAll3);
  EXPECT_TRUE(r.form.Check8.enabled);
  EXPECT_EQ(r.form.Check8.value, 0);
  EXPECT_TRUE(r.form.Combo2.enabled);
  EXPECT_EQ(r.form.Combo2.text, "");
  EXPECT_FALSE(r.form.Command9[3].enabled) << "\"stop sound\" is reached through Ctrl+L";
  EXPECT_FALSE(r.form.Text2a.enabled) << "the counter is not typed into";
}

TEST(WorkTimer, ThirtyMinutesTwiceFromIdleLoadsAnHourAndLocksTheCountUp) {
  TimerRig r;
  Groups g(r.form);
  r.form.Command5[1].click();
  r.fd.runtime.runFor(30);
  r.form.Command5[1].click();
  EXPECT_EQ(r.form.Text2a.text, "60");
  EXPECT_EQ(r.form.Label1_7.caption, "60") << "from the caption \"count\"";
  EXPECT_EQ(r.app.workTimer().timermode, 1);
  EXPECT_EQ(enabled(g.countUp), kNone3);
  EXPECT_EQ(enabled(g.countdown), kAll6);

  // Runs up to 60 s, one minute after the first click. Had the click at 30 s restarted the minute,
  // the tick would come at 90 s and the counter would still read 60.
  r.fd.runtime.runFor(30);
  EXPECT_EQ(r.form.Text2a.text, "59") << "the second preset did not restart the minute";
  EXPECT_EQ(r.form.Label1_7.caption, "60") << "planned minutes count once";
}

TEST(WorkTimer, FinishedCountdownExtendedByThirtyWithYes) {
  TimerRig r;
  r.form.Command5[3].click();  // "1m"
  std::string counterAtQuestion;
  bool loopingAtQuestion = false;
  r.fd.dialogs.secondsPerBox = 10;
  // The question is open from 60 s to 70 s, inside the runFor below, so its state has to be read
  // from a scheduled callback. The locals are captured by reference and must live until that run
  // has passed 65 s.
  r.fd.runtime.at(65, [&] {
    counterAtQuestion = r.form.Text2a.text;
    loopingAtQuestion = r.fd.sound.looping();
  });
  r.answer({BoxAnswer::Yes});
  r.fd.runtime.runFor(kMinute + 15);

  ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u);
  const MessageBoxRequest& box = r.fd.dialogs.boxes[0].request;
  EXPECT_EQ(r.fd.dialogs.boxes[0].time, kMinute);
  EXPECT_EQ(box.text, "timer finish ,yes to extend");
  EXPECT_EQ(box.style, BoxStyle::YesNo);
  EXPECT_TRUE(box.systemModal);
  EXPECT_EQ(box.title, "");
  EXPECT_EQ(counterAtQuestion, "0");
  EXPECT_TRUE(loopingAtQuestion) << "the sound loops while the question is open";
  EXPECT_EQ(r.plays(), (Plays{{60, true}, {70, false}})) << "answering ends the loop";
  // The extension adds 30 to the counter, which stood at 0, and the same 30 to the total: 1 + 30 =
  // 31.
  EXPECT_EQ(r.form.Text2a.text, "30");
  EXPECT_EQ(r.form.Label1_7.caption, "31");
  EXPECT_EQ(r.form.state.declined, 0);

  // Runs from 75 s to 135 s, which holds one tick, at 120 s. It lowers the counter but not the
  // total, because the 30 minutes were added to the total when the extension was accepted.
  r.fd.runtime.runFor(kMinute);
  EXPECT_EQ(r.form.Text2a.text, "29");
  EXPECT_EQ(r.form.Label1_7.caption, "31");
}

TEST(WorkTimer, DeclinedCountdownCountsOvertimeWithAReminderEveryHalfHour) {
  TimerRig r;
  r.form.Command5[3].click();
  r.answer({BoxAnswer::No});
  // The tick at minute 1 reaches 0 and asks. After No, the ticks at minutes 2 and 3 take the
  // counter to -1 and -2 and add 1 each to the total.
  r.fd.runtime.runFor(3 * kMinute);
  EXPECT_EQ(r.form.Text2a.text, "-2");
  EXPECT_EQ(r.form.Label1_7.caption, "3") << "1 planned, 2 of overtime";
  EXPECT_EQ(r.form.state.declined, -1);
  EXPECT_TRUE(r.form.Timer2a.enabled());

  r.fd.runtime.runFor(58 * kMinute);  // to -60
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 3u);
  // Box 0 is the finish question. Reminder i follows 30 * i minutes after minute 1: -30 at minute
  // 31 and -60 at minute 61.
  for (int i : {1, 2}) {
    const auto& shown = r.fd.dialogs.boxes[i];
    EXPECT_EQ(shown.time, (1 + 30 * i) * kMinute);
    EXPECT_EQ(shown.request.text, "aaa = " + std::to_string(-30 * i));
    EXPECT_EQ(shown.request.style, BoxStyle::Ok);
    EXPECT_TRUE(shown.request.systemModal);
  }
  EXPECT_EQ(r.form.Label1_7.caption, "61");
  // The two entries are the start and the end of the loop that went with the finish question.
  EXPECT_EQ(r.plays().size(), 2u) << "the reminders are silent";
}

TEST(WorkTimer, EveryAlertAlsoRaisesADesktopNotificationWithItsText) {
  using Shown = std::pair<double, std::string>;
  // Checks the summary of each notification on the way and returns time and body. Comparing the
  // whole list also proves that nothing else raised a notification.
  auto shown = [](const TimerRig& r) {
    std::vector<Shown> result;
    for (const auto& n : r.fd.notifier.shown) {
      EXPECT_EQ(n.summary, "Tavo work timer");
      result.emplace_back(n.time, n.body);
    }
    return result;
  };

  TimerRig countdown;
  countdown.form.Command5[3].click();
  countdown.answer({BoxAnswer::No});
  countdown.fd.runtime.runFor(31 * kMinute);
  EXPECT_EQ(shown(countdown), (std::vector<Shown>{{kMinute, "timer finish ,yes to extend"},
                                                  {31 * kMinute, "aaa = -30"}}));

  TimerRig countUp;
  countUp.answer({BoxAnswer::No});  // no warning at 30
  countUp.form.Command9[0].click();
  countUp.fd.runtime.runFor(60 * kMinute);
  // The question about the warning at 30 minutes is a box but no alert, so it is missing here. The
  // alert at 60 minutes is listed although Check8 is off and it shows no box.
  EXPECT_EQ(shown(countUp), (std::vector<Shown>{{60 * kMinute, "Counter now= 60"}}));
}

TEST(WorkTimer, AfterADeclinedCountdownANewOneAddsEveryTickToTheTotal) {
  TimerRig r;
  r.form.Command5[3].click();
  r.answer({BoxAnswer::No});
  // Leaves the counter at -1 and declined set, which the reset below does not clear.
  r.fd.runtime.runFor(2 * kMinute);
  r.answer({BoxAnswer::No});  // no log
  r.form.Command5[4].click();
  EXPECT_EQ(r.form.Label1_7.caption, "0");
  EXPECT_FALSE(r.form.Timer2a.enabled());

  r.form.Command5[2].click();  // "5m"
  EXPECT_EQ(r.form.Label1_7.caption, "5");
  // The preset already put 5 on the total. With declined still set, the tick is counted like
  // overtime as well, so the total goes to 5 + 1 = 6 while the counter drops to 4.
  r.fd.runtime.runFor(kMinute);
  EXPECT_EQ(r.form.Text2a.text, "4");
  EXPECT_EQ(r.form.Label1_7.caption, "6") << "declined stays set until an extension is accepted";
}

struct CountUpCase {
  BoxAnswer warn;
  std::vector<double> alertMinutes;  // within the first 130 minutes
};

class CountUpAlerts : public ::testing::TestWithParam<CountUpCase> {};

TEST_P(CountUpAlerts, AlertAtTheWarningMinuteAndEveryFullHour) {
  TimerRig r;
  // A leftover total that the count-up must replace: after three minutes it has to read 3, not 20.
  r.form.Label1_7.caption = "17";
  // The question opens inside the click on Command9[0], so the answer has to be given before it.
  r.answer({GetParam().warn});
  r.form.Command9[0].click();
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u);
  EXPECT_EQ(r.fd.dialogs.boxes[0].request.text, "want to warn at 30 min or not?");
  EXPECT_EQ(r.fd.dialogs.boxes[0].request.style, BoxStyle::YesNo);
  EXPECT_FALSE(r.fd.dialogs.boxes[0].request.systemModal);

  r.fd.runtime.runFor(3 * kMinute);
  EXPECT_EQ(r.form.Text2a.text, "3");
  EXPECT_EQ(r.form.Label1_7.caption, "3") << "the total follows the elapsed minutes";

  r.fd.runtime.runFor(127 * kMinute);
  std::vector<double> loops;
  // plays() lists the ends of loops too; the starts alone, turned from seconds into minutes, are
  // the alert times.
  for (const auto& [time, looping] : r.plays())
    if (looping) loops.push_back(time / kMinute);
  EXPECT_EQ(loops, GetParam().alertMinutes);
  EXPECT_EQ(r.form.Text2a.text, "130");
  EXPECT_EQ(r.fd.dialogs.boxes.size(), 1u) << "flashing alerts show no box";
}

INSTANTIATE_TEST_SUITE_P(Cases, CountUpAlerts,
                         ::testing::Values(CountUpCase{BoxAnswer::Yes, {30, 60, 120}},
                                           CountUpCase{BoxAnswer::No, {60, 120}}));

TEST(WorkTimer, GroupsHandOverTheirEnabledStates) {
  TimerRig r;
  Groups g(r.form);
  r.answer({BoxAnswer::No});
  r.form.Command9[0].click();
  EXPECT_EQ(enabled(g.countdown), kNone6);
  // Only the start button is locked during a count-up; pause and stop stay usable.
  EXPECT_EQ(enabled(g.countUp), (std::vector<bool>{false, true, true}));

  r.answer({BoxAnswer::No});
  r.form.Command9[2].click();
  EXPECT_EQ(enabled(g.countdown), kAll6);
  EXPECT_EQ(enabled(g.countUp), kAll3);
  EXPECT_EQ(r.app.workTimer().timermode, 0);
  EXPECT_FALSE(r.form.Timer2a.enabled());

  r.form.Command5[0].click();
  EXPECT_EQ(enabled(g.countUp), kNone3);
  // The refused start must not even ask about the warning, so the number of boxes has to stay the
  // same across the click.
  const auto boxes = r.fd.dialogs.boxes.size();
  r.form.Command9[0].click();  // disabled, but the handler itself refuses during a countdown
  EXPECT_EQ(r.app.workTimer().timermode, 1);
  EXPECT_EQ(r.fd.dialogs.boxes.size(), boxes);

  r.answer({BoxAnswer::No});
  r.form.Command5[4].click();
  EXPECT_EQ(enabled(g.countUp), kAll3);
  EXPECT_EQ(r.form.Text2a.text, "0");
  EXPECT_EQ(r.app.workTimer().timermode, 0);
}

TEST(WorkTimer, PauseButtonsHoldTheTickAndShowIt) {
  // The caption with the state a screen reader tells.
  using Shown = std::pair<std::string, bool>;
  const Shown kPaused{"II", true}, kRunning{"pause", false};
  const auto shown = [](const Button& b) { return Shown{b.caption, b.pressed}; };
  TimerRig r;
  r.form.Command5[2].click();  // 5
  r.form.Command5[5].click();
  EXPECT_EQ(shown(r.form.Command5[5]), kPaused);
  r.fd.runtime.runFor(3 * kMinute);
  EXPECT_EQ(r.form.Text2a.text, "5");
  // Adds 1 to the held 5, so the counter now stands at 6 with the tick running under the caption
  // "II".
  r.form.Command5[3].click();  // a preset restarts the tick, the caption stays
  EXPECT_TRUE(r.form.Timer2a.enabled());
  EXPECT_EQ(shown(r.form.Command5[5]), kPaused);
  // The button goes by the tick, not by its caption: the first click stops the running tick, the
  // second starts it again and brings the caption back in line. Toggling by caption would end on
  // "II". The minute that follows takes 6 to 5.
  r.form.Command5[5].click();
  r.form.Command5[5].click();
  EXPECT_EQ(shown(r.form.Command5[5]), kRunning);
  r.fd.runtime.runFor(kMinute);
  EXPECT_EQ(r.form.Text2a.text, "5");

  r.form.Command9[1].click();
  EXPECT_EQ(shown(r.form.Command9[1]), kRunning) << "count-up pause outside a count-up";
  EXPECT_TRUE(r.form.Timer2a.enabled());

  r.answer({BoxAnswer::No});
  r.form.Command5[4].click();
  r.answer({BoxAnswer::No});
  r.form.Command9[0].click();
  r.fd.runtime.runFor(kMinute);
  r.form.Command9[1].click();
  EXPECT_EQ(shown(r.form.Command9[1]), kPaused);
  r.fd.runtime.runFor(5 * kMinute);
  EXPECT_EQ(r.form.Text2a.text, "1");
  r.form.Command9[1].click();
  EXPECT_EQ(shown(r.form.Command9[1]), kRunning);
  r.fd.runtime.runFor(kMinute);
  EXPECT_EQ(r.form.Text2a.text, "2");
  // Paused on purpose before the stop, so that the stop has a caption and a pressed state to set
  // back.
  r.form.Command9[1].click();
  r.answer({BoxAnswer::No});
  r.form.Command9[2].click();
  EXPECT_EQ(shown(r.form.Command9[1]), kRunning) << "\"stop\" sets it back";
}

TEST(WorkTimer, CountdownPauseInIdleModeRunsIntoOvertime) {
  TimerRig r;
  // With no tick running, the toggle starts one and enters countdown mode. The counter goes
  // straight below zero, so no finish question comes, and after 30 ticks the first reminder is
  // due.
  r.form.Command5[5].click();
  EXPECT_EQ(r.app.workTimer().timermode, 1);
  EXPECT_EQ(r.form.Command5[5].caption, "pause");
  r.fd.runtime.runFor(30 * kMinute);
  EXPECT_EQ(r.form.Text2a.text, "-30");
  ASSERT_EQ(r.boxTexts(), (std::vector<std::string>{"aaa = -30"}));
}

TEST(WorkTimer, StopInIdleModeRunsTheLogDialogue) {
  TimerRig r;
  r.answer({BoxAnswer::No});
  r.form.Command9[2].click();
  EXPECT_EQ(r.boxTexts(), (std::vector<std::string>{"want to generate loging?"}));
  EXPECT_EQ(r.form.Text2a.text, "0");
  EXPECT_EQ(r.form.Label1_7.caption, "0");
  EXPECT_TRUE(r.fd.sound.plays.empty()) << "stop plays no sound";
}

// The box shown at `at` (seconds from the start) stays open for `seconds`; every other box is
// answered at once.
void boxOpenFor(TimerRig& r, double at, double seconds) {
  // Runtime::at takes a delay, while the `at` given here counts from the start, so the current
  // time is subtracted. Call this more than a second before the box is due.
  const double now = r.fd.runtime.now();
  // `seconds` is captured by value because this function has returned by the time the callback
  // runs.
  r.fd.runtime.at(at - 1 - now, [&r, seconds] { r.fd.dialogs.secondsPerBox = seconds; });
  // Runs while the box is still open and does not shorten it; it keeps later boxes from staying
  // open as well.
  r.fd.runtime.at(at + 1 - now, [&r] { r.fd.dialogs.secondsPerBox = 0; });
}

// The counter and the total at `at` seconds from the start, also inside a box open then.
struct Readout {
  std::string counter, total;
};
// Moves the clock forward to `at`, so successive calls need rising times. The callback takes the
// reading at that very moment; reading after runFor would depend on it returning while the box is
// still open. `seen` may be captured by reference because runFor reaches the callback before this
// function returns.
Readout readoutAt(TimerRig& r, double at) {
  Readout seen;
  const double wait = at - r.fd.runtime.now();
  r.fd.runtime.at(wait, [&] { seen = {r.form.Text2a.text, r.form.Label1_7.caption}; });
  r.fd.runtime.runFor(wait);
  return seen;
}

struct CountUpBoxCase {
  double secondsOpen;  // the modal alert at 60 minutes
  // Whole minutes since the start: 60 minutes and 151 s make 62, 60 minutes and 7250 s make 180.
  std::string counterAtClose;
  // The alerts expected after the opening question, which the test adds itself.
  std::vector<std::string> boxes;
};

// Found by gtest through the argument's namespace, so it has to stay in the same namespace as the
// struct.
void PrintTo(const CountUpBoxCase& c, std::ostream* out) { *out << c.secondsOpen << " s open"; }

class CountUpBoxOpen : public ::testing::TestWithParam<CountUpBoxCase> {};

TEST_P(CountUpBoxOpen, MinutesPassedInTheModalAlertCountWhenItClosesWithOneAlertAtMost) {
  const CountUpBoxCase& c = GetParam();
  TimerRig r;
  // Check8 turns the alert into a modal box; without it the alert flashes and there is nothing to
  // hold open.
  r.form.Check8.click();
  r.answer({BoxAnswer::No});
  r.form.Command9[0].click();
  const double alertAt = 60 * kMinute, closedAt = alertAt + c.secondsOpen;
  boxOpenFor(r, alertAt, c.secondsOpen);

  // 100 s into the box one minute boundary has passed, yet the counter must not move. This needs
  // cases that stay open longer than 100 s.
  const Readout inside = readoutAt(r, alertAt + 100);
  EXPECT_EQ(inside.counter, "60") << "no tick inside the box";
  const Readout closed = readoutAt(r, closedAt + 1);
  EXPECT_EQ(closed.counter, c.counterAtClose) << "each minute that passed, counted once";
  EXPECT_EQ(closed.total, c.counterAtClose);
  std::vector<std::string> expected = {"want to warn at 30 min or not?"};
  expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
  EXPECT_EQ(r.boxTexts(), expected);

  // The minute keeps its rhythm from the start of the count-up.
  const double nextTick = (std::floor(closedAt / kMinute) + 1) * kMinute;
  // With 151 s open, the box closes at 3751 s and the next tick is due at 3780 s: 62 at 3779 s, 63
  // at 3781 s. A minute restarted at closing would tick at 3811 s instead.
  EXPECT_EQ(readoutAt(r, nextTick - 1).counter, c.counterAtClose);
  EXPECT_EQ(readoutAt(r, nextTick + 1).counter, std::to_string(std::stoi(c.counterAtClose) + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountUpBoxOpen,
    ::testing::Values(CountUpBoxCase{151, "62", {"Counter now= 60"}},
                      // The alerts of minutes 120 and 180 passed inside: one box for both.
                      CountUpBoxCase{
                          2 * 3600 + 50, "180", {"Counter now= 60", "Counter now= 180"}}));

struct CountdownBoxCase {
  // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  BoxAnswer finish;  // the answer to "timer finish ,yes to extend" at minute 1
  double boxAtMinute;
  double secondsOpen;
  std::string counterAtClose, totalAtClose;
};

void PrintTo(const CountdownBoxCase& c, std::ostream* out) { *out << c.name; }

class CountdownBoxOpen : public ::testing::TestWithParam<CountdownBoxCase> {};

TEST_P(CountdownBoxOpen, MinutesPassedInItsBoxCountWhenItCloses) {
  const CountdownBoxCase& c = GetParam();
  TimerRig r;
  r.form.Command5[3].click();  // "1m"
  r.answer({c.finish});
  // In the reminder case the finish question at minute 1 lies outside this window and is answered
  // at once. The reminder opens at minute 31 and closes 151 s later, after minutes 32 and 33 have
  // passed: the counter goes from -30 to -32, the total from 31 to 33.
  boxOpenFor(r, c.boxAtMinute * kMinute, c.secondsOpen);
  const Readout closed = readoutAt(r, c.boxAtMinute * kMinute + c.secondsOpen + 1);
  EXPECT_EQ(closed.counter, c.counterAtClose);
  EXPECT_EQ(closed.total, c.totalAtClose);
  // A box at minute 1 is the finish question itself; a later one is a reminder that comes after
  // it.
  EXPECT_EQ(r.fd.dialogs.boxes.size(), c.boxAtMinute == 1 ? 1u : 2u) << "no box shown again";
}

INSTANTIATE_TEST_SUITE_P(Cases, CountdownBoxOpen,
                         ::testing::Values(
                             // Declined: the two minutes in the box are overtime.
                             CountdownBoxCase{"FinishDeclined", BoxAnswer::No, 1, 130, "-2", "3"},
                             // Extended: the 30 minutes run from the end of the countdown.
                             CountdownBoxCase{"FinishExtended", BoxAnswer::Yes, 1, 130, "28", "31"},
                             CountdownBoxCase{"OvertimeReminder", BoxAnswer::No, 31, 151, "-32",
                                              "33"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counter and total put into the form, the one action applied to them, and both values
// afterwards.
struct RangeCase {
  const char* counter;
  const char* total;
  int button;  // Command5 preset, or -1 for a count-up tick, -2 for an overtime tick
  const char* counterAfter;
  const char* totalAfter;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
  *out << c.counter << " / " << c.total << ", button " << c.button;
}

class CounterRange : public ::testing::TestWithParam<RangeCase> {};

// The total moves by what the counter really moved. Loading 60 on 32740 stops at 32767, a gain of
// 27, so 90 becomes 117. An overtime tick at -32768 moves nothing and leaves 40000. A count-up
// tick copies the counter into the total instead.
TEST_P(CounterRange, CounterAndTotalStopTogetherAtTheEndsOfTheSixteenBitRange) {
  TimerRig r;
  const RangeCase& c = GetParam();
  r.app.workTimer().timermode = c.button == -1 ? 2 : 1;
  // Without this, an overtime tick would not add to the total.
  r.form.state.declined = -1;
  r.form.Text2a.text = c.counter;
  r.form.Label1_7.caption = c.total;
  if (c.button >= 0) {
    r.form.Command5[c.button].click();
  } else {
    // No button has started the tick here, so it is switched on directly; one minute then gives
    // one tick. The preset cases run no time and show the click alone.
    r.form.Timer2a.setEnabled(true);
    r.fd.runtime.runFor(kMinute);
  }
  EXPECT_EQ(r.form.Text2a.text, c.counterAfter);
  EXPECT_EQ(r.form.Label1_7.caption, c.totalAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterRange,
                         ::testing::Values(RangeCase{"32767", "9", -1, "32767", "32767"},
                                           RangeCase{"32766", "9", -1, "32767", "32767"},
                                           RangeCase{"-32768", "40000", -2, "-32768", "40000"},
                                           RangeCase{"-32767", "100", -2, "-32768", "101"},
                                           RangeCase{"32767", "7", -2, "32766", "8"},
                                           RangeCase{"32740", "90", 0, "32767", "117"},
                                           RangeCase{"32767", "32767", 3, "32767", "32767"}));

TEST(WorkTimer, OneHourPressed550TimesLoadsAndProposesTheSameMinutes) {
  TimerRig r;
  // 550 * 60 is 33000, past the limit. 546 clicks give 32760, the next adds the remaining 7 and
  // the last three add nothing, to the counter or the total.
  for (int i = 0; i < 550; ++i) r.form.Command5[0].click();
  EXPECT_EQ(r.form.Text2a.text, "32767");
  EXPECT_EQ(r.form.Label1_7.caption, "32767");
  r.answer({BoxAnswer::Yes});  // log it
  r.form.Command5[4].click();  // "reset"
  // Stops the test here if no input was proposed, as back() on an empty vector is undefined.
  ASSERT_FALSE(r.fd.dialogs.defaults.empty());
  EXPECT_EQ(r.fd.dialogs.defaults.back(), "32767") << "the log proposes what was counted";
}

}  // namespace
}  // namespace tavo
