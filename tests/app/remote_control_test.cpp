// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/remote_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/volume_rig.h"

namespace tavo {
namespace {

// Drives the app's RemoteControl on a fake desktop and checks it against the form's own controls,
// the volume writes and the message boxes. A test sets the form's fields, asks refusal() whether
// an action may go ahead, calls run(), and then reads status() or the writes. Some actions keep
// run() busy while the fake clock moves on, so what happens in the middle is checked from
// callbacks put on the clock before run() is called. The last tests need no window: they check the
// preset names and the texts built from a RemoteStatus.
RemoteRefusal disabled(const std::string& why) { return {RemoteRefusal::Kind::Disabled, why}; }

// Pairs an action with the name under which the form finds the button it has to press.
struct ButtonCase {
  RemoteAction action;
  std::string control;
};

// Each action presses its own button, and only while the user could press it.
TEST(RemoteControl, EachActionPressesItsButtonOnlyWhileItIsEnabled) {
  // A new rig for each test keeps fields, clock and recorded writes apart.
  VolumeRig r;
  Form1& f = r.form;
  const std::vector<ButtonCase> cases{
      {RemoteAction::StartScan, "Command4"},       {RemoteAction::Preset1h, "Command5(0)"},
      {RemoteAction::Preset30m, "Command5(1)"},    {RemoteAction::Preset5m, "Command5(2)"},
      {RemoteAction::Preset1m, "Command5(3)"},     {RemoteAction::PresetReset, "Command5(4)"},
      {RemoteAction::PresetPause, "Command5(5)"},  {RemoteAction::CountUpStart, "Command9(0)"},
      {RemoteAction::CountUpPause, "Command9(1)"}, {RemoteAction::CountUpStop, "Command9(2)"},
  };
  std::vector<std::string> pressed;
  for (const ButtonCase& c : cases) {
    auto* button = dynamic_cast<Button*>(f.find(c.control));
    ASSERT_NE(button, nullptr) << c.control;
    // This replaces the button's real handler, so a press only records the name and starts no scan
    // or timer.
    button->onClick = [&pressed, name = c.control] { pressed.push_back(name); };
    button->enabled = false;
    // The expected text quotes the caption the button has now, so a changed caption does not break
    // the test.
    EXPECT_EQ(r.app.remote().refusal(c.action),
              disabled("\"" + button->caption + "\" is disabled now"));
    // The refusal is ignored on purpose here: run() has to check again by itself and press
    // nothing.
    r.app.remote().run(c.action);
    EXPECT_TRUE(pressed.empty()) << c.control;
    button->enabled = true;
    EXPECT_FALSE(r.app.remote().refusal(c.action)) << c.control;
    r.app.remote().run(c.action);
    // Exactly one press of the right button is expected; the list is then emptied so that the next
    // case starts from nothing.
    ASSERT_EQ(pressed, std::vector<std::string>{c.control});
    pressed.clear();
  }
}

TEST(RemoteControl, DimRunsTheAdBreakDimWithItsBusyLockAndStopEndsIt) {
  VolumeRig r;
  RemoteControl& remote = r.app.remote();
  std::optional<RemoteRefusal> refusedInside;
  RemoteStatus inside;
  // The callback falls inside the dim, between its passes at 10 s and 11 s, while the run(Dim)
  // further down has not returned yet. It must therefore be set up first, and it stores what it
  // sees for the checks after the dim.
  r.fd.runtime.at(10.5, [&] {
    refusedInside = remote.refusal(RemoteAction::Dim);
    inside = remote.status();
    remote.run(RemoteAction::Dim);  // refused: the busy lock holds
    // The busy lock that refuses a second dim does not hold back STOP; the dim notices it at its
    // next pass, 11 s.
    remote.run(RemoteAction::Stop);
  });
  remote.run(RemoteAction::Dim);
  EXPECT_EQ(refusedInside, disabled("\"dim AD vol\" is disabled now"));
  EXPECT_TRUE(inside.dimRunning);
  // 60 seconds less the 11 gone by leaves 49.
  EXPECT_EQ(inside.dimSecondsLeft, 49) << "the pass at 11 s has 49 seconds of 60 to go";
  // Each pair is the second and the level written: down to 5 at the start, back to 40 at 11 s. A
  // second dim would have added writes of its own.
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {11, 40}})) << "one dim, ended by STOP";
  EXPECT_FALSE(remote.status().dimRunning);
  EXPECT_EQ(remote.status().dimSecondsLeft, 0);
}

TEST(RemoteControl, TheTogglesRunTheMenuItemsAndTheStatusFollowsThePhases) {
  VolumeRig r;
  RemoteControl& remote = r.app.remote();
  // The dim phase lasts 2 minutes, so it ends at 120 s, which is where the second write is
  // expected.
  r.form.Text1_4.text = "2";
  remote.run(RemoteAction::ToggleDimCycle);
  EXPECT_EQ(r.form.Check2.value, 1);
  EXPECT_EQ(remote.status().dimCycle, "dim");
  // A callback due exactly at the end of the span still runs, so the phase has already changed
  // when the status is read.
  r.fd.runtime.runFor(120);
  EXPECT_EQ(remote.status().dimCycle, "no dim");
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {120, 40}}));
  // The same action switches the cycle off again, here during the phase without a dim.
  remote.run(RemoteAction::ToggleDimCycle);
  EXPECT_EQ(remote.status().dimCycle, "off");

  bool played = false;
  // The handler is replaced to look at the box from inside: its value must already be 1 when
  // onClick runs.
  r.form.Check3.onClick = [&] { played = r.form.Check3.value == 1; };
  remote.run(RemoteAction::TogglePlayCycle);
  EXPECT_TRUE(played);
}

TEST(RemoteControl, TheWorkTimerIsReadFromItsCounterAndTotal) {
  VolumeRig r;
  r.form.Text2a.text = "25";
  r.form.Label1_7.caption = "55";
  // The running flag follows the timer's enabled state, while the minutes and the total come from
  // the texts of the two controls.
  r.form.Timer2a.setEnabled(true);
  const RemoteStatus s = r.app.remote().status();
  EXPECT_TRUE(s.workTimerRunning);
  EXPECT_EQ(s.workTimerMinutes, 25);
  EXPECT_EQ(s.workTimerTotal, 55);
  // A caption that is not a number counts as a total of 0.
  r.form.Label1_7.caption = "count";
  EXPECT_EQ(r.app.remote().status().workTimerTotal, 0);
}

TEST(RemoteControl, NothingRunsOnceTheWindowHasClosed) {
  VolumeRig r;
  r.app.Form_Unload();
  for (RemoteAction action :
       {RemoteAction::Stop, RemoteAction::Dim, RemoteAction::ToggleDimCycle}) {
    // Even STOP is refused after the unload, though it is otherwise open to the remote while a dim
    // runs.
    EXPECT_EQ(r.app.remote().refusal(action), disabled("Tavo is closing"));
    r.app.remote().run(action);
  }
  // The refused runs must leave no trace: the cycle stays unticked, the stop flag stays 0 and no
  // volume is written.
  EXPECT_EQ(r.form.Check2.value, 0);
  EXPECT_EQ(r.form.state.stopflag, 0);
  EXPECT_TRUE(r.writes().empty());
}

// Behind a modal box nothing can be pressed; the notice a handler shows is what the caller hears.
TEST(RemoteControl, BehindAnOpenBoxEveryPressIsBusyAndTheBoxTextIsTold) {
  VolumeRig r;
  RemoteControl& remote = r.app.remote();
  // A text that is not a number makes the dim's handler show a notice instead of dimming.
  r.form.Text1_0.text = "abc";
  // The box stays open for 5 seconds, so the callback at 1 s runs while it is up.
  r.fd.dialogs.secondsPerBox = 5;
  std::vector<std::optional<std::string>> told;
  std::vector<std::optional<RemoteRefusal>> refusals;
  r.fd.runtime.at(1, [&] {
    for (RemoteAction action : {RemoteAction::Dim, RemoteAction::Stop, RemoteAction::Preset1h})
      refusals.push_back(remote.refusal(action));
    remote.run(RemoteAction::Stop);
  });
  // The watch has to be set before the press, as the box opens and closes within run().
  remote.watchForBox([&](const std::optional<std::string>& notice) { told.push_back(notice); });
  remote.run(RemoteAction::Dim);
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u);
  EXPECT_EQ(told, std::vector<std::optional<std::string>>{r.fd.dialogs.boxes[0].request.text});
  const RemoteRefusal busy{RemoteRefusal::Kind::Busy, "a message box is open in Tavo"};
  EXPECT_EQ(refusals, (std::vector<std::optional<RemoteRefusal>>{busy, busy, busy}));
  EXPECT_EQ(r.form.state.stopflag, 0) << "STOP behind the box was not pressed";
  EXPECT_FALSE(remote.refusal(RemoteAction::Stop)) << "the box has closed";

  // With 0 the handler runs through without a box, so the number of notices must stay at 1.
  r.form.Text1_0.text = "0";
  remote.run(RemoteAction::Dim);
  EXPECT_EQ(told.size(), 1u) << "told once, and a handler without a box tells nothing";

  // A question is what the press is for: no notice.
  remote.watchForBox([&](const std::optional<std::string>& notice) { told.push_back(notice); });
  // This press opens a Yes/No question. The watcher is still called, but with no text, so a caller
  // can tell a question from a notice.
  remote.run(RemoteAction::CountUpStart);
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 2u);
  EXPECT_EQ(r.fd.dialogs.boxes[1].request.style, BoxStyle::YesNo);
  EXPECT_EQ(told.size(), 2u);
  EXPECT_EQ(told.back(), std::nullopt);
}

TEST(RemoteControl, PresetsByName) {
  EXPECT_EQ(presetAction("1h"), RemoteAction::Preset1h);
  EXPECT_EQ(presetAction("1m"), RemoteAction::Preset1m);
  EXPECT_EQ(presetAction("pause"), RemoteAction::PresetPause);
  // An unknown name and an empty one give no action rather than some default.
  EXPECT_EQ(presetAction("2h"), std::nullopt);
  EXPECT_EQ(presetAction(""), std::nullopt);
}

TEST(RemoteStatusText, TooltipTellsOnlyWhatRunsAndTheReportTellsEverything) {
  // A default status has nothing running: the tooltip shrinks to the program's name, while the
  // report still has a line for every part.
  RemoteStatus idle;
  EXPECT_EQ(statusTooltip(idle), "Tavo");
  EXPECT_EQ(statusReport(idle),
            "dim AD vol: off\nOFF-ON dim: off\nOFF-ON play: off\n"
            "work timer: stopped, 0 min (total 0 min)\ndim lowers: the master volume\n");
  RemoteStatus busy;
  busy.dimRunning = true;
  // 135 seconds are 2 full minutes and 15 seconds, shown as 2:15.
  busy.dimSecondsLeft = 135;
  busy.dimCycle = "no dim";
  busy.workTimerRunning = true;
  busy.workTimerMinutes = 25;
  busy.workTimerTotal = 30;
  busy.dimLowers = "programs";
  EXPECT_EQ(statusTooltip(busy),
            "Tavo\ndim: 2:15 left\ndim cycle: no dim phase\nwork timer: 25 min");
  EXPECT_EQ(statusReport(busy),
            "dim AD vol: running, 2:15 left\nOFF-ON dim: no dim phase\nOFF-ON play: off\n"
            "work timer: running, 25 min (total 30 min)\n"
            "dim lowers: only the programs Tavo drives\n");
  EXPECT_EQ(minutesAndSeconds(0), "0:00");
  EXPECT_EQ(minutesAndSeconds(59), "0:59");
  // 546 × 60 = 32760, and 6 more make 32766. Minutes are not carried into hours, and seconds are
  // padded to two digits.
  EXPECT_EQ(minutesAndSeconds(32766), "546:06");
}

}  // namespace
}  // namespace tavo
