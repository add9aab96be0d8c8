// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/dim_cycle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/volume_rig.h"

namespace tavo {
namespace {

// Switches the dim cycle on, lets virtual time run and compares the mixer writes with the schedule
// given by the two lengths in minutes. Ticking Check2 writes the dim level at once and returns;
// the phases then change on timer ticks while runFor moves the clock. Edits, clicks and a close in
// the middle of a cycle are therefore scheduled with runtime.at before runFor. The last tests
// cover the list of length pairs in Combo1, which switching on adds to and picking an entry copies
// back into the fields.
constexpr std::uint32_t kHighlight = 0xFF8080;

struct Rig : VolumeRig {
  // A change made outside the program, such as the desktop's own volume control.
  void setByHand(std::uint32_t level) { fd.mixer.values[FakeMixer::kMasterVolumeId] = level; }
  // The fields are filled first because the click reads them. The click toggles, so calling this
  // on a running cycle would switch it off.
  void switchOn(const std::string& dim, const std::string& noDim, const std::string& level = "5") {
    form.Text1_4.text = dim;
    form.Text1_5.text = noDim;
    form.Text1_3.text = level;
    form.Check2.click();
  }
  std::pair<std::uint32_t, std::uint32_t> colours() const {
    return {form.Text1_4.backColor, form.Text1_5.backColor};
  }
};

TEST(DimCycle, AlternatesOnTheMinuteScheduleOfTheTwoLengths) {
  struct Case {
    const char* dim;
    const char* noDim;
    Writes writes;  // over the first 500 seconds
  };
  // With "3" and "1" a round lasts 240 seconds: dim from 0 to 180, normal to 240, dim again to
  // 420, normal to 480.
  const Case cases[] = {
      {"3", "1", {{0, 5}, {180, 40}, {240, 5}, {420, 40}, {480, 5}}},
      {"1",
       "1",
       {{0, 5}, {60, 40}, {120, 5}, {180, 40}, {240, 5}, {300, 40}, {360, 5}, {420, 40}, {480, 5}}},
  };
  for (const Case& c : cases) {
    Rig r;
    r.switchOn(c.dim, c.noDim);
    r.fd.runtime.runFor(500);
    EXPECT_EQ(r.writes(), c.writes) << c.dim << ":" << c.noDim;
  }
}

TEST(DimCycle, HighlightsTheRunningPhaseAndClearsItAtSwitchOff) {
  Rig r;
  r.switchOn("3", "1");
  EXPECT_EQ(r.colours(), std::make_pair(kHighlight, kWindowBackground));
  // The flag is 0 during a dim phase and -1 during a no-dim phase.
  EXPECT_EQ(r.form.state.dimphase, 0);
  r.fd.runtime.runFor(180);
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kHighlight));
  EXPECT_EQ(r.form.state.dimphase, -1);
  r.form.Check2.click();
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kWindowBackground));
  EXPECT_FALSE(r.form.Timer2.enabled());
  EXPECT_EQ(r.form.state.dimphase, -1) << "switching off leaves the phase flag";
  // Switching off writes the saved level even when it is already set, hence 40 twice at second
  // 180.
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {180, 40}, {180, 40}}));
}

TEST(DimCycle, ALengthThatIsNotAWholePositiveNumberNeverEnds) {
  struct Case {
    const char* dim;
    const char* noDim;
    Writes writes;  // over 1000 seconds
  };
  // A phase ends when the count of whole minutes meets its length, which 0, a fraction or a
  // negative number never does. In the case "1" and "1.5" the dim phase ends at 60 and the no-dim
  // phase then stays for good.
  const Case cases[] = {
      {"0", "1", {{0, 5}}},
      {"1.5", "1", {{0, 5}}},
      {"1,5", "1", {{0, 5}}},  // a decimal comma as a point: a fraction too
      {"", "1", {{0, 5}}},
      {"-2", "1", {{0, 5}}},
      {"abc", "1", {{0, 5}}},
      {"1", "1.5", {{0, 5}, {60, 40}}},
      {"2x",
       "1",
       {{0, 5},
        {120, 40},
        {180, 5},
        {300, 40},
        {360, 5},
        {480, 40},
        {540, 5},
        {660, 40},
        {720, 5},
        {840, 40},
        {900, 5}}},  // read leniently: 2
  };
  for (const Case& c : cases) {
    Rig r;
    r.switchOn(c.dim, c.noDim);
    r.fd.runtime.runFor(1000);
    EXPECT_EQ(r.writes(), c.writes) << c.dim << ":" << c.noDim;
    EXPECT_TRUE(r.form.Timer2.enabled());
  }
  Rig r;
  r.switchOn("0", "1");
  r.fd.runtime.runFor(1000);
  // 1000 seconds hold 16 whole minutes, the last one ending at 960.
  EXPECT_EQ(r.app.dimCycle().dimcount, 16) << "the count keeps rising";
  EXPECT_EQ(r.colours(), std::make_pair(kHighlight, kWindowBackground));
}

TEST(DimCycle, ALevelSetByHandIsUndoneAtThePhaseEndOrRememberedForTheNextDim) {
  struct Case {
    const char* what;
    double setAt;
    std::uint32_t level;
    double offAt;
    Writes writes;
  };
  // The level to restore is saved at the start of a dim phase. In the second case 60 is set at
  // 200, saved at 240 and written back at 300. In the third the cycle goes off at 210, before
  // another dim phase has saved 60, so the older 40 overwrites it.
  const Case cases[] = {
      {"during a dim phase", 30, 70, 210, {{0, 5}, {180, 40}, {210, 40}}},
      {"during a no-dim phase, then a dim phase",
       200,
       60,
       300,
       {{0, 5}, {180, 40}, {240, 5}, {300, 60}}},
      {"during a no-dim phase, then off", 200, 60, 210, {{0, 5}, {180, 40}, {210, 40}}},
  };
  for (const Case& c : cases) {
    Rig r;
    // The change goes straight into the fake mixer's values and leaves no entry in writes(), so
    // the expected lists hold the program's own writes alone.
    r.fd.runtime.at(c.setAt, [&] { r.setByHand(c.level); });
    r.fd.runtime.at(c.offAt, [&] { r.form.Check2.click(); });
    r.switchOn("3", "1");
    r.fd.runtime.runFor(600);
    EXPECT_EQ(r.writes(), c.writes) << c.what;
  }
}

TEST(DimCycle, EditedFieldsTakeEffectAtTheNextDimPhase) {
  Rig r;
  r.fd.runtime.at(60, [&] {
    r.form.Text1_4.text = "1";
    r.form.Text1_3.text = "10";
  });
  r.switchOn("3", "1");
  r.fd.runtime.runFor(300);
  // The phase under way at second 60 keeps its 3 minutes and its 5 %. The next dim phase starts at
  // 240 with 10 % and lasts the new single minute, to 300.
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {180, 40}, {240, 10}, {300, 40}}));
}

TEST(DimCycle, ALevelThatIsNotANumberAtSwitchOnIsNamedAndTheBoxUnticked) {
  Rig r;
  const std::vector<std::string> presets = r.form.Combo1.items;
  r.switchOn("3", "1", "five");
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u);
  EXPECT_EQ(r.fd.dialogs.boxes[0].request.text,
            "\"to level [%]\" must be a whole-number percent, such as 5.");
  EXPECT_EQ(r.form.Check2.value, 0);
  EXPECT_FALSE(r.form.Timer2.enabled());
  // Unticking a running cycle writes the saved level back; the unticking after a refused start
  // must not, as no level has been saved.
  EXPECT_TRUE(r.writes().empty()) << "neither dimmed nor written back";
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kWindowBackground));
  EXPECT_EQ(r.form.Combo1.items, presets);

  // A refused start must leave nothing behind that hinders the next one.
  r.form.Text1_3.text = "5";
  r.form.Check2.click();
  EXPECT_EQ(r.form.Check2.value, 1);
  EXPECT_EQ(r.writes(), (Writes{{0, 5}}));
}

TEST(DimCycle, ALevelThatIsNoLongerANumberLeavesTheVolumeForThatDimPhase) {
  Rig r;
  r.fd.runtime.at(90, [&] { r.form.Text1_3.text = "x"; });
  r.fd.runtime.at(210, [&] { r.form.Text1_3.text = "7"; });
  r.switchOn("1", "1");
  r.fd.runtime.runFor(300);
  // The dim phase at 120 finds "x" and writes nothing, yet its end at 180 still writes 40. The
  // field is a number again from 210, so the phase at 240 uses 7.
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {60, 40}, {180, 40}, {240, 7}, {300, 40}}));
  EXPECT_TRUE(r.fd.dialogs.boxes.empty()) << "a timer tick asks no one";
}

TEST(DimCycle, ToggleDimTwiceSwitchesOnAndOffWithTheLevelWrittenBack) {
  Rig r;
  // Second 90 lies in the no-dim phase from 60 to 120, so switching off there writes 40 a second
  // time.
  r.fd.runtime.at(90, [&] { r.form.menu[2].onClick(); });
  r.form.menu[2].onClick();
  EXPECT_EQ(r.form.Check2.value, 1);
  // Runs on long after the switch-off, so a timer still ticking would add writes.
  r.fd.runtime.runFor(600);
  EXPECT_EQ(r.form.Check2.value, 0);
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {60, 40}, {90, 40}}));
  EXPECT_FALSE(r.form.Timer2.enabled());
  EXPECT_EQ(r.colours(), std::make_pair(kWindowBackground, kWindowBackground));
}

TEST(DimCycle, ClosingTheWindowRestoresTheSavedLevelOnlyDuringADimPhase) {
  struct Case {
    const char* dim;
    double closeAt;
    Writes writes;
  };
  // Both close at second 90: with "3" that is inside the dim phase, with "1" it is 30 seconds
  // after its end.
  const Case cases[] = {
      {"3", 90, {{0, 5}, {90, 40}}},
      {"1", 90, {{0, 5}, {60, 40}}},  // no-dim phase: the level is already back
  };
  for (const Case& c : cases) {
    Rig r;
    r.fd.runtime.at(c.closeAt, [&] { r.app.Form_Unload(); });
    r.switchOn(c.dim, "1");
    r.fd.runtime.runFor(600);
    EXPECT_EQ(r.writes(), c.writes) << c.dim;
  }
  // The 40 here comes from switching off, and the close must not add a third write.
  Rig off;
  off.switchOn("3", "1");
  off.form.Check2.click();
  off.app.Form_Unload();
  EXPECT_EQ(off.writes(), (Writes{{0, 5}, {0, 40}})) << "a switched-off cycle restores nothing";
}

TEST(DimCycle, SwitchOnRemembersThePairOnceAndKeepsTheTenNewest) {
  Rig r;
  r.form.Combo1.items = {"3:1", "5:10"};
  r.form.Text1_4.text = "2";
  r.form.Text1_5.text = "2";
  // Each run switches on and off again. The second finds "2:2" already in the list and must not
  // add it twice.
  for (int run = 0; run < 2; ++run) {
    r.form.Check2.click();
    r.form.Check2.click();
    EXPECT_EQ(r.form.Combo1.items, (std::vector<std::string>{"3:1", "5:10", "2:2"}));
  }

  // Exactly as the fields stand: a blank makes another pair.
  r.form.Text1_4.text = "3 ";
  r.form.Text1_5.text = "1";
  r.form.presets.add2combo();
  EXPECT_EQ(r.form.Combo1.items.back(), "3 :1");

  // The list holds four pairs by now, "3:1", "5:10", "2:2" and "3 :1". Six more, "11:1" to "16:1",
  // fill it to exactly ten without pushing one out; the eleventh, "17:1", then drops "3:1".
  for (int i = 1; i <= 6; ++i) {
    r.form.Text1_4.text = std::to_string(10 + i);
    r.form.presets.add2combo();
  }
  EXPECT_EQ(r.form.Combo1.items.size(), 10u);
  EXPECT_EQ(r.form.Combo1.items.front(), "3:1");
  r.form.Text1_4.text = "17";
  r.form.presets.add2combo();
  EXPECT_EQ(r.form.Combo1.items.size(), 10u);
  EXPECT_EQ(r.form.Combo1.items.front(), "5:10") << "the oldest went";
  EXPECT_EQ(r.form.Combo1.items.back(), "17:1");
}

TEST(DimCycle, PickingAPresetSplitsAtTheFirstColonAndFocusesTheBox) {
  struct Case {
    const char* entry;
    const char* dim;
    const char* noDim;
  };
  // The part after the first colon is cut to five characters, so "123456" becomes "12345", and a
  // further colon stays in it, as in "3:4". An empty part before the colon empties the dim field.
  const Case cases[] = {
      {"10:123456", "10", "12345"},
      {":5", "", "5"},
      {"7", "4", "6"},  // no colon: both fields stay
      {"2:3:4", "2", "3:4"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.form.Text1_4.text = "4";
    r.form.Text1_5.text = "6";
    // The entry under test stands second, so pick(1) also shows that the picked index is the one
    // used.
    r.form.Combo1.items = {"3:1", c.entry};
    r.form.Combo1.pick(1);
    EXPECT_EQ(r.form.Text1_4.text, c.dim) << c.entry;
    EXPECT_EQ(r.form.Text1_5.text, c.noDim) << c.entry;
    EXPECT_EQ(r.form.takeFocusRequest(), &r.form.Check2) << c.entry;
  }
}

TEST(DimCycle, PickingAPresetLeavesTheRunningPhaseAndSwapExchangesTheLengths) {
  Rig r;
  r.switchOn("3", "1");
  r.form.Combo1.items = {"1:9"};
  r.form.Combo1.pick(0);
  // Picking "1:9" has put 1 and 9 into the fields, and this click turns them into 9 and 1. Without
  // it the no-dim phase that starts at 180 would last 9 minutes and the write at 240 would be
  // missing.
  r.form.Label2.click();
  EXPECT_EQ(r.form.Text1_4.text, "9");
  EXPECT_EQ(r.form.Text1_5.text, "1");
  r.fd.runtime.runFor(240);
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {180, 40}, {240, 5}}))
      << "the dim phase keeps 3 minutes; the no-dim phase takes 1 from the swapped field";
}

}  // namespace
}  // namespace tavo
