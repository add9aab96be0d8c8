// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "players/music_player_rig.h"
#include "players/winamp_control.h"

namespace tavo {
namespace {

// Matched character by character in the logs, double space included.
constexpr const char* kPrompt = "when ready load  cont to start play";

struct MusicPlayerRig : PlayerRig {
  MusicPlayerRig() {
    form.state.wamppath = "tunes --playlist \"evening list\"";
    // Each box moves the clock on by 1 s, so whatever follows a prompt is logged one second later:
    // box at 0, command at 1.
    fd.dialogs.secondsPerBox = 1;  // the user reads and confirms
  }
};

// The player is there from the start, so the first lookup succeeds. The play command goes out
// after the prompt is confirmed, and the tag becomes "wamp" while the target's own id stays, as
// the player's id has a box of its own.
TEST(MusicPlayerRemote, CallWampStartsThePlayerFindsItPromptsThenPlays) {
  MusicPlayerRig r;
  r.fd.player.handle = 77;
  r.form.Command7.click();
  EXPECT_EQ(r.fd.launcher.started, std::vector<std::string>{"tunes --playlist \"evening list\""});
  EXPECT_EQ(r.form.Text2b.text, "4000") << "the task id";
  // Both the id and the command line are handed to the lookup, so it can tell the started player
  // from another with the same window name.
  EXPECT_EQ(r.fd.player.expectedTaskId, 4000) << "the lookup is told which player to prefer";
  EXPECT_EQ(r.fd.player.expectedCommandLine, r.form.state.wamppath);
  EXPECT_EQ(r.app.wamp().wamphnd, 77);
  EXPECT_EQ(r.log(), (Log{"0 box " + std::string(kPrompt), "1 cmd 77 40045"}));
  EXPECT_EQ(r.fd.player.lookedUp, std::vector<std::string>{"Winamp v1.x"}) << "found at once";
  EXPECT_EQ(r.form.Text2.tooltip, "wamp");
  EXPECT_EQ(r.form.Text2.text, "2424") << "the target's task id is not changed";
  EXPECT_TRUE(r.form.Command7.enabled);
  EXPECT_FALSE(r.form.closeRequested());
}

// The expected times follow from the wait: a player appearing at 2 s gives the box at 2 and the
// command at 3. If just the foreign player 55 is there, it is accepted when the 10 s are over,
// hence 10 and 11.
TEST(MusicPlayerRemote, CallWampWaitsUpToTenSecondsForTheStartedPlayerToAppear) {
  struct Case {
    const char* what;
    std::int32_t runningAtStart;  // another player, 0 for none
    double appearsAt;             // the started player; 0: never
    Log log;
  };
  const Case cases[] = {
      {"it appears after 2 s", 0, 2.0, {"2 box " + std::string(kPrompt), "3 cmd 77 40045"}},
      {"another player runs meanwhile",
       55,
       2.0,
       {"2 box " + std::string(kPrompt), "3 cmd 77 40045"}},
      {"only another player ever runs",
       55,
       0,
       {"10 box " + std::string(kPrompt), "11 cmd 55 40045"}},
  };
  for (const Case& c : cases) {
    MusicPlayerRig r;
    r.fd.player.handle = c.runningAtStart;
    // Marks 55 as a player that was not started here, so finding it does not end the wait early.
    r.fd.player.others = {55};
    if (c.appearsAt > 0) r.fd.runtime.at(c.appearsAt, [&] { r.fd.player.handle = 77; });
    // The window goes on handling events meanwhile: STOP is seen, and "call w-amp" is greyed.
    bool greyedMeanwhile = false;
    // Falls inside the wait in each case, the shortest being 2 s, and samples the button while the
    // handler is still running.
    r.fd.runtime.at(1.0, [&] {
      r.form.Command1.click();
      greyedMeanwhile = !r.form.Command7.enabled;
    });
    r.form.Command7.click();
    EXPECT_EQ(r.log(), c.log) << c.what;
    // STOP was noted but did not shorten the wait: the log times are the same as without it, and
    // the flag is still set.
    EXPECT_EQ(r.form.state.stopflag, -1) << c.what;
    EXPECT_TRUE(greyedMeanwhile) << c.what;
    EXPECT_TRUE(r.form.Command7.enabled) << c.what;
    EXPECT_FALSE(r.form.closeRequested()) << c.what;
  }
}

// The user's own player (55) runs under the same name; the started one appears after 2 s.
TEST(MusicPlayerRemote, WhileTheStartedPlayerMayAppearNoOtherIsTakenNorPaused) {
  // At 0.5 s the pause request finds no player taken yet and gets the not-found box instead of
  // pausing 55. The same click after the handler has returned reaches 77, at 3 s.
  MusicPlayerRig r;
  r.fd.player.handle = 55;
  r.fd.player.others = {55};
  r.fd.runtime.at(2.0, [&] { r.fd.player.handle = 77; });
  r.fd.runtime.at(0.5, [&] { r.form.Check5.click(); });  // "pause wamp" meanwhile
  r.form.Command7.click();
  r.form.Check5.click();
  EXPECT_EQ(r.log(), (Log{"0.5 box WinAMP Not Found", "2 box " + std::string(kPrompt),
                          "3 cmd 77 40045", "3 cmd 77 40046"}));
  EXPECT_EQ(r.app.wamp().wamphnd, 77);
}

// The two failures differ in how far they get. A failed start never looks for a window and shows
// the id 0; a missing player is looked for during the full 10 s and keeps the id 4000.
TEST(MusicPlayerRemote, CallWampThatFailsTellsWhyAndEndsThroughTheNormalClose) {
  struct Case {
    const char* what;
    std::int32_t nextTaskId;
    Log log;
    // 41 fits one look at 0 s and forty more spread over the 10 s, a quarter of a second apart.
    std::size_t lookups;
    const char* text2b;
  };
  const Case cases[] = {
      {"the start fails", 0, {"0 box Couldn't start WinAMP"}, 0, "0"},
      {"no player appears", 4000, {"10 box Couldn't find WinAMP's Window"}, 41, "4000"},
  };
  for (const Case& c : cases) {
    MusicPlayerRig r;
    r.fd.launcher.nextTaskId = c.nextTaskId;
    r.form.Command7.click();
    EXPECT_EQ(r.log(), c.log) << c.what;
    EXPECT_EQ(r.fd.player.lookedUp.size(), c.lookups) << c.what;
    EXPECT_EQ(r.form.Text2b.text, c.text2b) << c.what;
    EXPECT_TRUE(r.form.closeRequested()) << c.what << ": the window closes, so its shutdown runs";
    EXPECT_EQ(r.fd.system.endCalls, 0) << c.what << ": never the abrupt end";
    EXPECT_EQ(r.form.Text2.tooltip, "") << c.what;
  }
}

TEST(MusicPlayerRemote, ClosingTheWindowWhileWaitingForThePlayerEndsTheWaitQuietly) {
  MusicPlayerRig r;
  r.fd.runtime.at(3.0, [&] { r.app.Form_Unload(); });
  r.form.Command7.click();
  // The handler must return soon after the close at 3 s instead of waiting out its 10 s, with no
  // box shown on a window that is gone.
  EXPECT_LT(r.fd.runtime.now(), 3.5);
  EXPECT_EQ(r.log(), Log{});
  EXPECT_FALSE(r.form.closeRequested());
  EXPECT_EQ(r.fd.runtime.activeTimers(), 0) << "the lookup timer is gone";
}

// Here Text2b receives the window handle, while "call w-amp" puts the task id there. The tag is
// written whether or not the lookup succeeds, which the second half shows by setting it to "tv"
// first.
TEST(MusicPlayerRemote, RegetFindsThePlayerAgainAndAlwaysTagsTheTargetWamp) {
  MusicPlayerRig r;
  r.fd.player.handle = 91;
  r.form.Command11.click();
  EXPECT_EQ(r.app.wamp().wamphnd, 91);
  EXPECT_EQ(r.form.Text2b.text, "91");
  EXPECT_EQ(r.form.Text2.tooltip, "wamp");
  EXPECT_EQ(r.log(), Log{});

  // The player closed since: the handle is dropped, the box shows the old number still.
  r.fd.player.handle = 0;
  r.form.Text2.tooltip = "tv";
  r.form.Command11.click();
  EXPECT_EQ(r.app.wamp().wamphnd, 0);
  EXPECT_EQ(r.form.Text2b.text, "91");
  EXPECT_EQ(r.form.Text2.tooltip, "wamp");
  EXPECT_EQ(r.log(), Log{"0 box Couldn't find WinAMP's Window"});
  EXPECT_FALSE(r.form.closeRequested()) << "a failed reget does not end the program";
}

TEST(MusicPlayerRemote, ACommandWithNoPlayerKnownShowsNotFoundAndSendsNothing) {
  MusicPlayerRig r;
  // Calls the command directly, with no lookup before it, so the stored handle is still unset.
  r.app.wamp().wampcmd(kWampPauseUnpause);
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u);
  const MessageBoxRequest& box = r.fd.dialogs.boxes[0].request;
  EXPECT_EQ(box.text, "WinAMP window not found yet...");
  EXPECT_EQ(box.title, "WinAMP Not Found");
  EXPECT_TRUE(box.errorIcon);
  EXPECT_TRUE(r.fd.player.commands.empty());

  // "OFF-ON play" still starts its cycle.
  r.form.Check3.click();
  EXPECT_TRUE(r.form.Timer3.enabled());
  // The second box is stamped 1 because the first took a second to confirm.
  EXPECT_EQ(r.log(), (Log{"0 box WinAMP Not Found", "1 box WinAMP Not Found"}));
}

// Stopping the cycle sends a pause itself when the phase is false, so a click at 30 s gives two
// commands: one from the stop, one from the toggle. At 90 s the phase is true, the stop sends
// nothing and the toggle's command stands alone.
TEST(MusicPlayerRemote, PauseWampStopsThePlayCycleFirstThenTogglesThePause) {
  struct Case {
    const char* what;
    bool cycleRuns;
    double clickAt;  // with lengths 1 and 1 the phase is true from 60 s to 120 s
    Log log;
  };
  const Case cases[] = {
      {"no cycle", false, 30, {"30 cmd 77 40046"}},
      {"cycle in phase false", true, 30, {"0 cmd 77 40046", "30 cmd 77 40046", "30 cmd 77 40046"}},
      {"cycle in phase true", true, 90, {"0 cmd 77 40046", "90 cmd 77 40046"}},
  };
  for (const Case& c : cases) {
    MusicPlayerRig r;
    r.fd.player.handle = 77;
    r.form.Command11.click();
    // Has to come after the reget, which sets the tag to "wamp"; with that tag the change at 60 s
    // would add a command to the log.
    r.form.Text2.tooltip = "tv";  // phase changes send nothing
    if (c.cycleRuns) r.form.Check3.click();
    r.fd.runtime.runFor(c.clickAt);
    r.form.Check5.click();
    // Runs past several more phase ends. With this tag they would not be logged, but a cycle still
    // alive would show in the timer and the colours.
    r.fd.runtime.runFor(300);
    EXPECT_EQ(r.log(), c.log) << c.what;
    EXPECT_EQ(r.form.Check3.value, 0) << c.what;
    EXPECT_FALSE(r.form.Timer3.enabled()) << c.what;
    EXPECT_EQ(r.form.Text1_4.backColor, kWindowBackground) << c.what;
    EXPECT_EQ(r.form.Text1_5.backColor, kWindowBackground) << c.what;
  }
  // The box's own value does not matter: each click sends one command.
  MusicPlayerRig r;
  r.fd.player.handle = 77;
  r.form.Command11.click();
  r.form.Check5.click();
  r.form.Check5.click();
  EXPECT_EQ(r.form.Check5.value, 0);
  EXPECT_EQ(r.log(), (Log{"0 cmd 77 40046", "0 cmd 77 40046"}));
}

}  // namespace
}  // namespace tavo
