// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/play_cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "players/music_player_rig.h"

namespace tavo {
namespace {

// The background of the length box whose phase is marked as running.
constexpr std::uint32_t kHighlight = 0xFF8080;

// A player found, a target program in the target box, and the send-key strings S1 and S2.
struct CycleRig : PlayerRig {
  // The order matters: the reget makes the player known but also tags the target "wamp", so the
  // wanted tag is written after it.
  CycleRig(const std::string& tag = "wamp") {
    fd.player.handle = 77;
    form.Command11.click();
    form.Text2.tooltip = tag;
    form.state.skey1 = "S1";
    form.state.skey2 = "S2";
  }
  // Fills in the lengths before the click, because the handler reads the first one as it starts.
  // The click toggles, so the box must be unticked beforehand.
  void start(CheckBox& box, const std::string& dim, const std::string& noDim) {
    form.Text1_4.text = dim;
    form.Text1_5.text = noDim;
    box.click();
  }
  // The "dim" box comes first, the "no dim" box second, for comparing both at once.
  std::pair<std::uint32_t, std::uint32_t> colours() const {
    return {form.Text1_4.backColor, form.Text1_5.backColor};
  }
};

// With lengths 2 and 3 the changes fall at 2, 2+3=5, 5+2=7 and 7+3=10 minutes, that is 120, 300,
// 420 and 600 s. The box decides what is sent at the start, the tag what is sent at each change.
// Keys follow the activation after 0.2 s at the start but after 1.5 s at a change.
TEST(PlayCycle, PhaseChangesSendByTheTargetTagOnTheMinuteSchedule) {
  struct Case {
    const char* box;
    const char* tag;
    Log log;  // over 620 s with lengths 2 and 3: changes at 2, 5, 7 and 10 minutes
  };
  const Case cases[] = {
      {"play",
       "wamp",
       {"0 cmd 77 40046", "120 cmd 77 40046", "300 cmd 77 40046", "420 cmd 77 40046",
        "600 cmd 77 40046"}},
      {"play",
       "pdvd",
       {"0 cmd 77 40046", "120 activate 2424", "121.5 keys S1", "300 activate 2424",
        "301.5 keys S2", "420 activate 2424", "421.5 keys S1", "600 activate 2424",
        "601.5 keys S2"}},
      // The start's pause comes before the timer is switched on.
      {"pdvd",
       "wamp",
       {"0 activate 2424", "0.2 keys S1", "120.2 cmd 77 40046", "300.2 cmd 77 40046",
        "420.2 cmd 77 40046", "600.2 cmd 77 40046"}},
      {"pdvd",
       "pdvd",
       {"0 activate 2424", "0.2 keys S1", "120.2 activate 2424", "121.7 keys S1",
        "300.2 activate 2424", "301.7 keys S2", "420.2 activate 2424", "421.7 keys S1",
        "600.2 activate 2424", "601.7 keys S2"}},
      {"play", "tv", {"0 cmd 77 40046"}},
      {"pdvd", "", {"0 activate 2424", "0.2 keys S1"}},
      {"play", "Wamp", {"0 cmd 77 40046"}},  // the tag is compared exactly
  };
  for (const Case& c : cases) {
    CycleRig r(c.tag);
    r.start(std::string(c.box) == "play" ? r.form.Check3 : r.form.Check7, "2", "3");
    // The 20 s beyond the last change leave room for its keys, which come as late as 601.7.
    r.fd.runtime.runFor(620);
    EXPECT_EQ(r.log(), c.log) << c.box << " with tag " << c.tag;
    // The phase alternates between 0 and -1, so an even number of changes brings it back to 0.
    EXPECT_EQ(r.form.state.playphase, 0) << "four changes";
    EXPECT_TRUE(r.form.Timer3.enabled());
    EXPECT_EQ(r.form.Timer3.interval(), 60000);
  }
}

// The "tv" tag keeps phase changes from sending anything, leaving just the colours to look at. The
// play box marks its first phase at once and clears both marks when unticked; the pdvd box does
// neither.
TEST(PlayCycle, PlayHighlightsTheRunningPhaseWhilePdvdOnlyMovesItAtPhaseChanges) {
  CycleRig r("tv");
  r.start(r.form.Check3, "1", "1");
  EXPECT_EQ(r.colours(), std::make_pair(kHighlight, kWindowBackground));
  r.fd.runtime.runFor(60);
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kHighlight));
  EXPECT_EQ(r.form.state.playphase, -1);
  r.form.Check3.click();
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kWindowBackground));

  r.form.Check7.click();
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kWindowBackground));
  // The extra 0.2 s leaves room for the pause between activation and keys, which comes before the
  // timer starts.
  r.fd.runtime.runFor(60.2);
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kHighlight));
  r.form.Check7.click();
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kHighlight)) << "left as it is";
  EXPECT_FALSE(r.form.Timer3.enabled());
}

// Halves go to the even neighbour: 2.5 becomes 2 and changes at 120 s, 3.5 becomes 4 and changes
// at 240 s. A length of 0 or -3 is accepted, but the count rises from the first minute on and
// never meets it.
TEST(PlayCycle, APhaseLengthIsRoundedToEvenAndOneOfZeroOrLessNeverEnds) {
  struct Case {
    const char* dim;
    const char* firstChange;  // the second command, or none within 1000 s
  };
  const Case cases[] = {{"2.5", "120 cmd 77 40046"},
                        {"3.5", "240 cmd 77 40046"},
                        {"2,5", "120 cmd 77 40046"},  // a decimal comma as a point
                        {"3,5", "240 cmd 77 40046"},
                        {"1", "60 cmd 77 40046"},
                        {" 2 ", "120 cmd 77 40046"},
                        {"0", nullptr},
                        {"-3", nullptr}};
  for (const Case& c : cases) {
    CycleRig r;
    r.start(r.form.Check3, c.dim, "1");
    r.fd.runtime.runFor(1000);
    const Log log = r.log();
    if (c.firstChange) {
      // Guards the access to log[1]: without a second command the test must end here.
      ASSERT_GE(log.size(), 2u) << c.dim;
      EXPECT_EQ(log[1], c.firstChange) << c.dim;
    } else {
      EXPECT_EQ(log, Log{"0 cmd 77 40046"}) << c.dim;
      // 1000 s hold 16 full minutes, and the counter is not reset because no phase ended.
      EXPECT_EQ(r.app.playCycle().cnt3, 16) << c.dim << ": the count passes the length";
    }
  }
}

// A length is read once, when its phase begins. The first phase ends at 120 as started; the second
// reads 1 and ends at 180; the next reads 5 and ends at 480; then 1 again gives 540. The following
// change would be at 840, after the run.
TEST(PlayCycle, EditsTakeEffectWhenTheirPhaseBegins) {
  CycleRig r;
  r.start(r.form.Check3, "2", "3");
  r.fd.runtime.at(60, [&] {
    r.form.Text1_4.text = "5";  // the running phase keeps its 2 minutes
    r.form.Text1_5.text = "1";  // the next phase takes 1
  });
  r.fd.runtime.runFor(800);
  EXPECT_EQ(r.log(), (Log{"0 cmd 77 40046", "120 cmd 77 40046", "180 cmd 77 40046",
                          "480 cmd 77 40046", "540 cmd 77 40046"}));
}

// In phase false the box sends its own stop: a player command for play, skey2 for pdvd. In phase
// true the change at 60 s has already sent its keys, so unticking adds nothing.
TEST(PlayCycle, UntickingSendsTheStopInPhaseFalseAndNothingInPhaseTrue) {
  struct Case {
    const char* box;
    double untickAt;  // lengths 1 and 1: phase true from 60 s to 120 s
    Log log;
  };
  const Case cases[] = {
      {"play", 30, {"0 cmd 77 40046", "30 cmd 77 40046"}},
      {"play", 90, {"0 cmd 77 40046", "60 activate 2424", "61.5 keys S1"}},
      {"pdvd", 30, {"0 activate 2424", "0.2 keys S1", "30 activate 2424", "30.2 keys S2"}},
      {"pdvd", 90, {"0 activate 2424", "0.2 keys S1", "60.2 activate 2424", "61.7 keys S1"}},
  };
  for (const Case& c : cases) {
    CycleRig r("pdvd");
    CheckBox& box = std::string(c.box) == "play" ? r.form.Check3 : r.form.Check7;
    r.start(box, "1", "1");
    // Starting the pdvd box has already moved the clock on by its 0.2 s pause, so the time passed
    // is subtracted to untick at the stated second.
    r.fd.runtime.runFor(c.untickAt - r.fd.runtime.now());
    box.click();
    // Five more minutes with 1-minute phases: a timer still running would add entries to the log.
    r.fd.runtime.runFor(300);
    EXPECT_EQ(r.log(), c.log) << c.box << " unticked at " << c.untickAt;
    EXPECT_FALSE(r.form.Timer3.enabled());
  }
}

// The second box takes over the running cycle at 30 s. Its timer starts at 30.2 after the keys, so
// the first change comes at 90.2, and the minute begun by the first box is dropped.
TEST(PlayCycle, BothBoxesShareOneCycle) {
  CycleRig r;
  r.start(r.form.Check3, "1", "1");
  r.fd.runtime.runFor(30);
  r.form.Check7.click();  // restarts the cycle in phase false
  EXPECT_EQ(r.form.Check3.value, 1);
  r.fd.runtime.runFor(60);
  EXPECT_EQ(r.log(),
            (Log{"0 cmd 77 40046", "30 activate 2424", "30.2 keys S1", "90.2 cmd 77 40046"}))
      << "the restart counts anew: no change at 60 s";
  r.form.Check7.click();
  EXPECT_FALSE(r.form.Timer3.enabled()) << "unticking either box stops the shared timer";
  // The other box is not unticked along with it, so a ticked box does not prove that the cycle
  // runs.
  EXPECT_EQ(r.form.Check3.value, 1);
}

// The dim cycle writes its level 5 when it starts. Switching it off by clearing the value alone
// would leave the volume there; the second write, back to 40, shows that its own stop code ran.
TEST(PlayCycle, StartingSwitchesTheDimCycleOffThroughItsOwnPath) {
  for (const char* which : {"play", "pdvd"}) {
    CycleRig r;
    r.form.Text1_3.text = "5";
    r.form.Check2.click();
    // Without a running dim cycle the checks below would prove nothing, so the test ends here if
    // it did not start.
    ASSERT_TRUE(r.form.Timer2.enabled());
    CheckBox& box = std::string(which) == "play" ? r.form.Check3 : r.form.Check7;
    r.start(box, "2", "3");
    EXPECT_EQ(r.form.Check2.value, 0) << which;
    EXPECT_FALSE(r.form.Timer2.enabled()) << which;
    EXPECT_EQ(r.writes(), (Writes{{0, 5}, {0, 40}})) << which << ": the level is written back";
    EXPECT_TRUE(r.form.Timer3.enabled()) << which;
    EXPECT_EQ(r.form.Combo1.items.back(), "2:3") << which << ": the pair is remembered";
  }
}

TEST(PlayCycle, TogglePlayTicksAndUnticksOffOnPlay) {
  CycleRig r;
  MenuItem& tog2 = r.form.menu[3];
  // Makes sure by its shortcut that index 3 is the intended menu entry before it is invoked.
  ASSERT_EQ(tog2.shortcut, "Ctrl+P");
  tog2.onClick();
  EXPECT_EQ(r.form.Check3.value, 1);
  EXPECT_TRUE(r.form.Timer3.enabled());
  tog2.onClick();
  EXPECT_EQ(r.form.Check3.value, 0);
  EXPECT_FALSE(r.form.Timer3.enabled());
  // Both clicks send the same pause command: the first at the start, the second because the cycle
  // is stopped in phase false.
  EXPECT_EQ(r.log(), (Log{"0 cmd 77 40046", "0 cmd 77 40046"}));
}

// The plain numbers 40000 and -40000 are refused like text: they lie outside the signed 16-bit
// range of -32768 to 32767. The check comes before any side effect, so neither the dim cycle nor
// the player is touched.
TEST(PlayCycle, AFirstPhaseLengthThatIsNoWholeNumberIsToldAndNothingStarts) {
  for (const char* dim : {"abc", "", "2x", "40000", "-40000"}) {
    CycleRig r;
    r.form.Check2.click();  // a running dim cycle is left alone
    for (CheckBox* box : {&r.form.Check3, &r.form.Check7}) {
      r.start(*box, dim, "1");
      // The click ticked the box, and the refusal has to untick it again, or the next click would
      // be taken as a stop.
      EXPECT_EQ(box->value, 0) << dim;
    }
    EXPECT_EQ(r.log(), (Log{"0 box \"dim [min]\" must be a whole number of minutes, such as 3.",
                            "0 box \"dim [min]\" must be a whole number of minutes, such as 3."}))
        << dim;
    EXPECT_FALSE(r.form.Timer3.enabled()) << dim;
    EXPECT_EQ(r.form.Check2.value, 1) << dim;
  }
}

// The second length is not checked at the start but when its phase begins, so the cycle runs
// normally until 60 s. The player command is still sent there, then the message appears and the
// phase stays -1.
TEST(PlayCycle, ANextPhaseLengthThatIsNoWholeNumberIsToldAndThatPhaseNeverEnds) {
  CycleRig r;
  r.start(r.form.Check3, "1", "one");
  r.fd.runtime.runFor(1000);
  EXPECT_EQ(r.log(),
            (Log{"0 cmd 77 40046", "60 cmd 77 40046",
                 "60 box \"no dim [min]\" must be a whole number of minutes, such as 3. This phase "
                 "lasts until the cycle is switched off."}));
  EXPECT_EQ(r.form.state.playphase, -1);
}

// Surrounding blanks and a sign are accepted, fractions and exponents are not. 3000000000 is all
// digits but exceeds 2147483647, the largest 32-bit signed id.
TEST(PlayCycle, KeysGoOnlyToATaskIdOfDigitsInTheTargetBox) {
  struct Case {
    const char* text2;
    const char* activated;  // nullptr: the box is told, nothing sent
  };
  const Case cases[] = {
      {"4242", "activate 4242"}, {" 12 ", "activate 12"}, {"+12", "activate 12"},
      {"-7", "activate -7"},     {"12.5", nullptr},       {"1e3", nullptr},
      {"abc", nullptr},          {"", nullptr},           {"3000000000", nullptr}};
  for (const Case& c : cases) {
    CycleRig r("pdvd");
    r.form.Text2.text = c.text2;
    r.form.Check7.click();
    // A bad id stops the keys but not the timer, so correcting the box later lets the following
    // changes reach the program.
    EXPECT_TRUE(r.form.Timer3.enabled()) << c.text2 << ": the cycle runs all the same";
    if (c.activated) {
      EXPECT_EQ(r.log(), (Log{std::string("0 ") + c.activated, "0.2 keys S1"})) << c.text2;
    } else {
      EXPECT_EQ(r.log(), (Log{"0 box \"flyTV ID\" must be the task id of a program; no keys "
                              "were sent."}))
          << c.text2;
    }
  }
}

// Keys are sent at the start (skey1) and at the changes at 60.2, 120.2 and 180.2 s. The focus
// answer is switched between them, so the first two attempts find no window, the third succeeds
// and the fourth finds the focus elsewhere.
TEST(PlayCycle, KeysAreSentOnlyWhileTheTargetHasTheFocusAndTheStatusLineSaysWhyNotOnce) {
  CycleRig r("pdvd");
  KeyTarget where = KeyTarget::NoWindow;
  // Captures by reference, so assigning to the variable later changes what the fake windows answer
  // from then on.
  r.fd.windows.focusOf = [&](std::int32_t) { return where; };
  ::testing::internal::CaptureStderr();
  r.start(r.form.Check7, "1", "1");  // skey1 at the start, then a phase change every minute
  const std::string noWindow = "Keys not sent: the video player (task id 2424) has no window.";
  EXPECT_EQ(r.form.statusLine.caption, noWindow);
  // Two seconds past the minute, so the 1.5 s between activation and keys are over and the outcome
  // of this attempt is settled.
  r.fd.runtime.runFor(62);
  EXPECT_EQ(r.form.statusLine.caption, noWindow);
  where = KeyTarget::Focused;
  r.fd.runtime.runFor(60);
  EXPECT_EQ(r.form.statusLine.caption, "") << "keys delivered again";
  where = KeyTarget::NotFocused;
  r.fd.runtime.runFor(60);
  // Activation is logged at each attempt, but S2 at 121.7 is the sole delivery, from the one
  // attempt that found the focus.
  EXPECT_EQ(r.log(), (Log{"0 activate 2424", "60.2 activate 2424", "120.2 activate 2424",
                          "121.7 keys S2", "180.2 activate 2424"}));
  const std::string notFocused =
      "Keys not sent: the video player (task id 2424) does not have the keyboard focus.";
  EXPECT_EQ(r.form.statusLine.caption, notFocused);
  // The missing window was met twice but printed once; the new reason gets a line of its own.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tavo: " + noWindow + "\ntavo: " + notFocused + "\n");
}

// The string is checked before the window is activated, so a bad one leaves no trace in the log.
// With no keys at the start the 0.2 s pause falls away too, which is why the change is at 120 and
// not 120.2.
TEST(PlayCycle, AStringWithAnUnknownKeyNameSendsNothingAndTheStatusLineNamesItsSettingOnce) {
  CycleRig r("pdvd");
  r.form.state.skey1 = "{SPACE}";
  ::testing::internal::CaptureStderr();
  r.start(r.form.Check7, "1", "1");
  r.fd.runtime.runFor(130);  // skey1 at the start and at 60 s, skey2 at 120 s
  const std::string told =
      "Keys not sent: \"skey1\" (Setup) cannot be typed: it has an unknown key name {SPACE}.";
  EXPECT_EQ(r.log(), (Log{"120 activate 2424", "121.5 keys S2"}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tavo: " + told + "\n");
  EXPECT_EQ(r.form.statusLine.caption, "") << "cleared by the keys of skey2, and not told again";
}

}  // namespace
}  // namespace tavo
