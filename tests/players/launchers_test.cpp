// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/launchers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/volume_rig.h"

namespace tavo {
namespace {

// Whether the recorded calls kept the focus from the task from `from` to `to` without a gap in
// which the started program could take it for longer than a look lasts.
::testing::AssertionResult focusKeptThroughout(const std::vector<FakeWindows::Event>& events,
                                               std::int32_t taskId, double from, double to) {
  // How long one recorded call counts as holding the focus, in seconds; the next call must come
  // before that runs out.
  constexpr double kLook = 0.05;
  if (events.empty()) return ::testing::AssertionFailure() << "the focus was never kept";
  // The end of the time covered so far. Calls at 0, 0.05 and 0.1 carry it to 0.15; a next call at
  // 0.2 would then fail as a gap from 0.15. The 1e-9 absorbs rounding in the summed times.
  double covered = from;
  for (const auto& e : events) {
    if (e.what != "keep focus from " + std::to_string(taskId))
      return ::testing::AssertionFailure() << "at " << e.time << ": " << e.what;
    if (e.time > covered + 1e-9)
      return ::testing::AssertionFailure() << "not kept from " << covered << " to " << e.time;
    covered = e.time + kLook;
  }
  // The last call must reach the end too: for an end of 3 it may come no earlier than 2.95.
  if (covered < to - 1e-9) return ::testing::AssertionFailure() << "kept only until " << covered;
  return ::testing::AssertionSuccess();
}

// Gives each launcher a command line of its own, so the list of started programs shows which
// setting a button used.
struct Rig : VolumeRig {
  Rig() {
    form.state.tvpath = "tv-tuner --full";
    form.state.radiopath = "radio-tuner";
    form.state.playerpath = "video-player 'my film.mkv'";
  }
};

// Text4 starts as "2" so that the "1" afterwards is a visible change. The STOP set for 1 s falls
// inside the pause, which handles no events, so it has no effect until the runtime runs again.
TEST(Launchers, CallFlyTvStartsTheTvProgramAndMakesItTheTargetAfterABlockingPause) {
  Rig r;
  r.form.Text4 = "2";
  r.fd.runtime.at(1, [&] { r.form.Command1.click(); });
  r.form.Command3.click();
  EXPECT_EQ(r.fd.launcher.started, (std::vector<std::string>{"tv-tuner --full"}));
  EXPECT_EQ(r.fd.runtime.now(), 3);
  EXPECT_EQ(r.form.Text2.text, "4000");
  EXPECT_EQ(r.form.procid, 4000);
  EXPECT_EQ(r.form.Text2.tooltip, "tv");
  EXPECT_EQ(r.form.Text4, "1");
  // One call has to cover the whole pause, since nothing can repeat it while the pause blocks.
  ASSERT_EQ(r.fd.windows.events.size(), 1u);
  EXPECT_EQ(r.fd.windows.events[0].what, "keep focus from 4000");
  EXPECT_EQ(r.fd.windows.events[0].time, 0) << "through the whole pause";
  // Running for no time at all still delivers the overdue STOP click, which sets the flag to -1
  // with no wait left to consume it.
  r.fd.runtime.runFor(0);
  EXPECT_EQ(r.form.state.stopflag, -1) << "STOP ran only after the pause and stays pending";
  EXPECT_TRUE(r.writes().empty());
}

// Two durations are told apart here: the volume hold, which STOP shortens, and the focus watch,
// which lasts 3 s regardless. With STOP at 1.5 s the volume returns to 40 at 1.5, yet the click
// handler returns at 3.
TEST(Launchers, CallRadioHoldsTheVolumeAtOnePercentForThreeSecondsOrUntilStopAndKeepsTheFocus) {
  struct Case {
    const char* name;
    double stopAt;  // < 0: no STOP; 0: pressed before the click
    double endsAt;
  };
  const Case cases[] = {{"no stop", -1, 3}, {"stop in the wait", 1.5, 1.5}, {"stop pending", 0, 0}};
  for (const Case& c : cases) {
    Rig r;
    r.form.Text2.tooltip = "tv";
    // Leaves the flag set before the launcher runs, so the hold ends at once and both volume
    // writes carry the time 0.
    if (c.stopAt == 0) r.form.Command1.click();
    if (c.stopAt > 0) r.fd.runtime.at(c.stopAt, [&] { r.form.Command1.click(); });
    r.form.Command6.click();
    EXPECT_EQ(r.writes(), (Writes{{0, 1}, {c.endsAt, 40}})) << c.name;
    // A STOP ends the wait, not the program's start: its window may come and take the focus
    // after it.
    EXPECT_EQ(r.fd.runtime.now(), 3) << c.name;
    EXPECT_TRUE(focusKeptThroughout(r.fd.windows.events, 4000, 0, 3)) << c.name;
    EXPECT_EQ(r.form.Text2.text, "4000") << c.name;
    EXPECT_EQ(r.form.Text4, "2") << c.name;
    EXPECT_EQ(r.form.Text2.tooltip, "tv") << "the tag stays";
    EXPECT_EQ(r.form.savedvol, 40);
    // The wait uses up the STOP, also one that was pending, so it cannot end a later action as
    // well.
    EXPECT_EQ(r.form.state.stopflag, 0) << c.name;
  }
}

// The tag is set after the wait, so the moment it appears shows when the wait ended. Text4 keeps
// its "2", unlike with the TV and radio launchers, which write it.
TEST(Launchers, CallPdvdWaitsKeepingTheFocusThenSetsTheTagAndLeavesTheRow) {
  for (const bool stopPending : {false, true}) {
    Rig r;
    r.form.Text4 = "2";
    if (stopPending) r.form.Command1.click();
    double tagged = -1;
    // Looks at the tag shortly after the click. With a STOP pending it is already "pdvd" and the
    // time is noted; otherwise the wait still runs and the value stays -1.
    r.fd.runtime.at(0.01,
                    [&] { tagged = r.form.Text2.tooltip == "pdvd" ? r.fd.runtime.now() : -1; });
    r.form.Command10.click();
    EXPECT_EQ(r.fd.launcher.started, (std::vector<std::string>{"video-player 'my film.mkv'"}));
    EXPECT_EQ(r.fd.runtime.now(), 3);
    // A pending STOP ends the wait at once: the tag is there long before the focus watch ends.
    if (stopPending)
      EXPECT_TRUE(tagged >= 0 && tagged < 0.5) << tagged;
    else
      EXPECT_EQ(tagged, -1);
    EXPECT_EQ(r.form.Text2.text, "4000");
    EXPECT_EQ(r.form.Text2.tooltip, "pdvd");
    EXPECT_EQ(r.form.Text4, "2");
    EXPECT_TRUE(focusKeptThroughout(r.fd.windows.events, 4000, 0, 3)) << stopPending;
  }
}

// Task ids count up from 4000 with each start. TV sets tag and row 1, radio (4001) changes just
// the row to 2, pdvd (4002) just the tag, and TV again (4003) sets both back.
TEST(Launchers, TagAndRowFollowTheLastLauncherThatSetsThem) {
  Rig r;
  r.form.Command3.click();
  r.form.Command6.click();
  EXPECT_EQ(r.form.Text2.tooltip, "tv");
  EXPECT_EQ(r.form.Text4, "2");
  EXPECT_EQ(r.form.Text2.text, "4001");
  r.form.Command10.click();
  EXPECT_EQ(r.form.Text2.tooltip, "pdvd");
  EXPECT_EQ(r.form.Text4, "2");
  r.form.Command3.click();
  EXPECT_EQ(r.form.Text2.tooltip, "tv");
  EXPECT_EQ(r.form.Text4, "1");
  EXPECT_EQ(r.form.Text2.text, "4003");
}

TEST(Launchers, AProgramThatCannotStartIsNamedAndTheTargetStays) {
  struct Case {
    const char* name;
    // A pointer to member, because each case builds a fresh form and the button can be named
    // before that form exists.
    Button Form1::*button;
    std::string commandLine;
    std::string message;
    Writes writes;
  };
  const Case cases[] = {
      {"flyTV",
       &Form1::Command3,
       "no-such-tv --x",
       "\"call flyTV\" could not start:\nno-such-tv --x",
       {}},
      {"flyTV empty", &Form1::Command3, "", "\"call flyTV\" has no command line to start.", {}},
      {"radio",
       &Form1::Command6,
       "no-such-radio",
       "\"call radio\" could not start:\nno-such-radio",
       {{0, 1}, {0, 40}}},
      {"pdvd", &Form1::Command10, "  ", "\"call pdvd\" has no command line to start.", {}},
  };
  for (const Case& c : cases) {
    Rig r;
    // A task id of 0 is how the fake launcher reports a failed start.
    r.fd.launcher.nextTaskId = 0;
    // The same text goes into all three settings, so a case need not say which one its button
    // reads.
    r.form.state.tvpath = r.form.state.radiopath = r.form.state.playerpath = c.commandLine;
    r.form.Text2.tooltip = "wamp";
    r.form.Text4 = "2";
    (r.form.*c.button).click();
    // Must stop the test on failure, since the first box is indexed right after. A count of
    // exactly one also rules out a second message.
    ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(r.fd.dialogs.boxes[0].request.text, c.message);
    EXPECT_TRUE(r.fd.dialogs.boxes[0].request.errorIcon);
    // Radio lowers the volume before it tries to start, so a failure has to undo that: 1 and then
    // 40, both at time 0. The other launchers write nothing.
    EXPECT_EQ(r.writes(), c.writes) << c.name << ": the volume comes back before the box";
    EXPECT_EQ(r.form.Text2.text, "2424") << c.name;
    EXPECT_EQ(r.form.Text2.tooltip, "wamp") << c.name;
    EXPECT_EQ(r.form.Text4, "2") << c.name;
    EXPECT_EQ(r.fd.runtime.now(), 0) << c.name << ": nothing to wait for";
    EXPECT_TRUE(r.fd.windows.events.empty()) << c.name;
  }
}

// The close comes 1 s into the 3 s hold and restores 40 at once. Running on for 10 s shows that
// the interrupted launcher does not write the volume again when it resumes.
TEST(Launchers, ClosingTheWindowDuringTheRadioWaitPutsTheVolumeBackOnce) {
  Rig r;
  r.fd.runtime.at(1, [&] { r.app.Form_Unload(); });
  r.form.Command6.click();
  r.fd.runtime.runFor(10);
  EXPECT_EQ(r.writes(), (Writes{{0, 1}, {1, 40}}));
  EXPECT_EQ(r.form.Text2.text, "2424") << "nothing is touched after the close";
}

}  // namespace
}  // namespace tavo
