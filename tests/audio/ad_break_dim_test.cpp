// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ad_break_dim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "audio/volume_rig.h"
#include "volume/volume_dim.h"

namespace tavo {
namespace {

// Presses "dim AD vol" on a fake desktop with virtual time and compares the recorded volume
// writes, as pairs of second and level, with the expected ones. A press that starts a dim runs the
// virtual clock inside its own loop and returns when the dim has ended, so whatever must happen in
// the middle is scheduled with runtime.at before the press. The first tests work on the master
// volume, where percent and raw value agree. The later ones use StreamsRig, where the levels go to
// the target program's streams and the master has to stay untouched.
struct Rig : VolumeRig {
  explicit Rig(std::uint32_t master = 40) : VolumeRig(master) {}
  std::vector<bool> busyLock() const {
    return {form.Command2.enabled, form.Command3.enabled, form.Command4.enabled,
            form.Command6.enabled};
  }
  // Both values go in as typed text, so each run also passes through the reading of the fields.
  void dim(const std::string& minutes, const std::string& level) {
    form.Text1_0.text = minutes;
    form.Text1_3.text = level;
    form.Command2.click();
  }
};

// A locked button reads false, because busyLock() reports whether the buttons are enabled.
const std::vector<bool> kLocked{false, false, false, false};
const std::vector<bool> kReleased{true, true, true, true};

TEST(AdBreakDim, HoldsTheLevelWithTheButtonsLockedThenRestoresAndReleasesThem) {
  Rig r;
  std::vector<bool> lockDuring;
  r.fd.runtime.at(30, [&] { lockDuring = r.busyLock(); });
  r.dim("1", "5");
  // One minute is 60 seconds: 5 is written at the press and the saved 40 at second 60. Neither
  // level is 0, so no step at 2 % comes between.
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {60, 40}}));
  EXPECT_EQ(r.fd.runtime.now(), 60);
  EXPECT_EQ(lockDuring, kLocked);
  EXPECT_EQ(r.busyLock(), kReleased) << "call flyTV, SCAN TV and call radio too";
  EXPECT_EQ(r.form.takeFocusRequest(), &r.form.Command2);
  EXPECT_EQ(r.app.adBreakDim().adsaved, 40);

  // adsaved still holds 40 here, so a saved level alone must not make the close write again.
  r.app.Form_Unload();
  EXPECT_EQ(r.writes().size(), 2u) << "a finished dim has nothing to restore at close";
}

TEST(AdBreakDim, ASecondPressDuringTheRampPutsBackTheLevelFromBeforeTheFirst) {
  Rig r;
  // The button is still enabled during the second at 2 % on the way down to 0.
  r.fd.runtime.at(0.5, [&] { r.form.Command2.click(); });
  // The second press comes while the mixer stands at 2 %. If that dim saved the level it found, 2
  // would be left behind at the end instead of 40.
  r.dim("1", "0");
  // Stops the test here when nothing was written, since back() on an empty vector is undefined.
  ASSERT_FALSE(r.writes().empty());
  EXPECT_EQ(r.writes().back().second, 40u);
  EXPECT_EQ(r.fd.mixer.values.at(FakeMixer::kMasterVolumeId), 40u);
  EXPECT_EQ(r.busyLock(), kReleased);
}

struct DimCase {
  const char* minutes;
  const char* level;
  std::uint32_t master;
  Writes writes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case readably when it
// fails, instead of dumping its bytes.
void PrintTo(const DimCase& c, std::ostream* os) {
  *os << '"' << c.minutes << "\" min at \"" << c.level << "\" % from " << c.master;
}

class AdBreakDimTimes : public ::testing::TestWithParam<DimCase> {};

TEST_P(AdBreakDimTimes, WritesTheRampsAtTheirTimes) {
  const DimCase& c = GetParam();
  Rig r(c.master);
  r.dim(c.minutes, c.level);
  EXPECT_EQ(r.writes(), c.writes);
  EXPECT_EQ(r.busyLock(), kReleased);
  // A zero or negative length still counts as a number, so it must not bring up the message box.
  EXPECT_TRUE(r.fd.dialogs.boxes.empty());
}

// The hold is counted from the end of the ramp down: with "1" and "0" from 40, 2 is written at 0
// and 0 at 1, then 60 seconds pass, 2 follows at 61 and 40 at 62.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdBreakDimTimes,
    ::testing::Values(DimCase{"0.5", "5", 40, {{0, 5}, {30, 40}}},
                      // A decimal comma marks the fraction as a point does.
                      DimCase{"2,5", "5", 40, {{0, 5}, {150, 40}}},
                      // 0.6 seconds go down to none; so do a zero and a negative length.
                      DimCase{"0.01", "5", 40, {{0, 5}, {0, 40}}},
                      DimCase{"0", "5", 40, {{0, 5}, {0, 40}}},
                      DimCase{"-3", "5", 40, {{0, 5}, {0, 40}}},
                      // Either side at 0 passes through 2 % for a second, both ways.
                      DimCase{"1", "0", 40, {{0, 2}, {1, 0}, {61, 2}, {62, 40}}},
                      DimCase{"1", "5", 0, {{0, 2}, {1, 5}, {61, 2}, {62, 0}}},
                      // The level is a whole number, halves to the even neighbour.
                      DimCase{" 1 ", "6.5", 40, {{0, 6}, {60, 40}}},
                      DimCase{"1", "7.5", 40, {{0, 8}, {60, 40}}},
                      DimCase{"1", "7,5", 40, {{0, 8}, {60, 40}}},
                      // The 16-bit pass counter holds a dim at 32766 seconds.
                      DimCase{"1000", "5", 40, {{0, 5}, {32766, 40}}}));

TEST(AdBreakDim, StopLeavesAtTheNextPassAndStaysPendingWithoutARampStep) {
  Rig r;
  // The loop looks at the stop flag once a second, so a press at 10.5 takes effect at 11.
  r.fd.runtime.at(10.5, [&] { r.form.Command1.click(); });
  r.dim("1", "5");
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {11, 40}}));
  EXPECT_EQ(r.busyLock(), kReleased);
  // Leaving the hold does not reset the flag. A ramp step would use it up, as the next test shows,
  // but from 5 back to 40 there is none.
  EXPECT_EQ(r.form.state.stopflag, -1);
}

TEST(AdBreakDim, StopDuringTheFirstRampStepIsUsedUpAndTheDimRunsItsFullTime) {
  Rig r;
  r.fd.runtime.at(0.5, [&] { r.form.Command1.click(); });
  r.dim("1", "0");
  // The stop cuts the first step from 1 second to half a second, and everything after it moves
  // forward: 0 at 0.5, the full 60 seconds to 60.5, then a whole step at 2 % until 61.5.
  EXPECT_EQ(r.writes(), (Writes{{0, 2}, {0.5, 0}, {60.5, 2}, {61.5, 40}}));
  EXPECT_EQ(r.form.state.stopflag, 0);
}

TEST(AdBreakDim, StartClearsAPendingStop) {
  Rig r;
  // Pressed while nothing runs. Were the flag still set when the dim starts, the hold would end
  // long before second 60.
  r.form.Command1.click();
  r.dim("1", "5");
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {60, 40}}));
}

TEST(AdBreakDim, LevelEditedDuringTheDimOnlyDecidesTheRampStepOnTheWayBack) {
  struct Case {
    const char* edited;
    Writes writes;  // from the press
  };
  // The level already written stays. The way back reads the field again merely to choose its path:
  // "0" adds the second at 2 %, so 40 comes at 61 instead of 60.
  const Case cases[] = {
      {"50", {{0, 5}, {60, 40}}},
      {"0", {{0, 5}, {60, 2}, {61, 40}}},
      {"abc", {{0, 5}, {60, 40}}},  // no longer a number: the level the dim started with
  };
  for (const Case& c : cases) {
    Rig r;
    r.fd.runtime.at(30, [&] { r.form.Text1_3.text = c.edited; });
    r.dim("1", "5");
    EXPECT_EQ(r.writes(), c.writes) << c.edited;
  }
  // The counterpart of "abc" above: the dim started at 0, so an unreadable field falls back to 0
  // and the step at 2 % stays.
  Rig zeroStart;
  zeroStart.fd.runtime.at(30, [&] { zeroStart.form.Text1_3.text = "x"; });
  zeroStart.dim("1", "0");
  EXPECT_EQ(zeroStart.writes(), (Writes{{0, 2}, {1, 0}, {61, 2}, {62, 40}}));
}

TEST(AdBreakDim, AFieldThatIsNotANumberIsNamedAndNothingStarts) {
  struct Case {
    const char* minutes;
    const char* level;
    const char* message;
  };
  // Each case has one bad field, so the message must name that one. "1 min" and "5%" show that a
  // number followed by other text is refused.
  const Case cases[] = {
      {"abc", "5", "\"dim ad [min]\" must be a number of minutes, such as 2 or 2.5."},
      {"", "5", "\"dim ad [min]\" must be a number of minutes, such as 2 or 2.5."},
      {"1 min", "5", "\"dim ad [min]\" must be a number of minutes, such as 2 or 2.5."},
      {"1", "", "\"to level [%]\" must be a whole-number percent, such as 5."},
      {"1", "5%", "\"to level [%]\" must be a whole-number percent, such as 5."},
  };
  for (const Case& c : cases) {
    Rig r;
    // Compared with the state before the press, so the test does not depend on which buttons a new
    // window has enabled.
    const std::vector<bool> lockBefore = r.busyLock();
    r.dim(c.minutes, c.level);
    ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u) << c.minutes << " / " << c.level;
    EXPECT_EQ(r.fd.dialogs.boxes[0].request.text, c.message);
    EXPECT_EQ(r.fd.dialogs.boxes[0].request.style, BoxStyle::Ok);
    EXPECT_TRUE(r.writes().empty());
    EXPECT_EQ(r.busyLock(), lockBefore);
    // The clock has not moved, so the dim's loop never waited.
    EXPECT_EQ(r.fd.runtime.now(), 0);
  }
}

TEST(AdBreakDim, ClosingTheWindowDuringTheDimRestoresOnceAndEndsIt) {
  struct Case {
    const char* level;
    double closeAt;
    double endsAt;
    Writes writes;
  };
  // A close during the hold waits for the next one-second pass, while a close inside a ramp step
  // ends it at once: at 61.5 the 40 is written straight away instead of at 62.
  const Case cases[] = {
      {"5", 10.5, 11, {{0, 5}, {11, 40}}},                       // seen at the next pass
      {"0", 0.5, 0.5, {{0, 2}, {0.5, 40}}},                      // inside the first ramp step
      {"0", 61.5, 61.5, {{0, 2}, {1, 0}, {61, 2}, {61.5, 40}}},  // inside the last one
  };
  for (const Case& c : cases) {
    Rig r;
    r.fd.runtime.at(c.closeAt, [&] { r.app.Form_Unload(); });
    r.dim("1", c.level);
    EXPECT_EQ(r.fd.runtime.now(), c.endsAt) << "the loop ends with the window";
    // Runs well past the time at which the dim would have ended by itself, so a late second
    // restore would show up in the writes.
    r.fd.runtime.runFor(120);
    EXPECT_EQ(r.writes(), c.writes) << c.level << " closed at " << c.closeAt;
    // A dim that ends normally enables this button again, so false here means that the release was
    // skipped.
    EXPECT_FALSE(r.form.Command3.enabled) << "nothing is touched after the close";
    EXPECT_EQ(r.form.takeFocusRequest(), nullptr);
  }
}

TEST(AdBreakDim, ADimStartedInsideARunningOneLeavesTheFirstLevelToRestoreAtClose) {
  Rig r;
  // Once a scan has run, STOP releases the busy lock at once, so "dim AD vol" can be pressed again
  // before the first dim has left its loop.
  r.form.state.scanmode = 1;
  r.fd.runtime.at(10.5, [&] {
    r.form.Command1.click();
    r.form.Command2.click();
  });
  r.fd.runtime.at(30.5, [&] { r.app.Form_Unload(); });
  r.dim("1", "5");
  // The second dim begins with the volume already at 5. The close must write the 40 saved by the
  // first one, and write it once for both.
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {11, 5}, {31, 40}}));
}

TEST(AdBreakDim, ADimThatRanOutIsAnnouncedByANotificationAndOneStoppedIsNot) {
  Rig r;
  r.dim("1", "5");
  ASSERT_EQ(r.fd.notifier.shown.size(), 1u);
  EXPECT_EQ(r.fd.notifier.shown[0].time, 60);
  EXPECT_EQ(r.fd.notifier.shown[0].summary, "Ad break over");
  EXPECT_EQ(r.fd.notifier.shown[0].body, "The volume is back at 40 %.");

  r.fd.runtime.at(5, [&] { r.form.Command1.click(); });
  r.dim("1", "5");
  // The count stays at the one notification of the first dim, because the second was stopped.
  EXPECT_EQ(r.fd.notifier.shown.size(), 1u);
}

// A dim of only the programs' streams: the target's stream, its level in the server's scale over
// virtual time.
using StreamsRig = WithProgramStreams<Rig>;

TEST(AdBreakDimOfThePrograms, LowersTheTargetsStreamWithTheSameRampsAndLeavesTheMasterAndOthers) {
  struct Case {
    const char* level;
    std::vector<std::pair<double, std::uint32_t>> writes;
  };
  // The level is a percentage of the stream's own volume: 5 % of 40000 is 2000, and the 2 % step
  // is 800.
  const Case cases[] = {
      {"5", {{0, 2000}, {60, 40000}}},
      {"0", {{0, 800}, {1, 0}, {61, 800}, {62, 40000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    StreamsRig r;
    std::optional<ChannelVolumes> during;
    r.fd.runtime.at(30, [&] { during = r.fd.streams.volumeOf(r.tv); });
    r.dim("1", c.level);
    EXPECT_EQ(r.writesTo(r.tv), c.writes);
    EXPECT_EQ(r.writes(), Writes{}) << "the master is not touched";
    EXPECT_EQ(r.fd.streams.volumeOf(r.mine), (ChannelVolumes{50000, 50000}));
    EXPECT_EQ(r.fd.streams.volumeOf(r.tv), (ChannelVolumes{40000, 40000}));
    // Without this check the test could pass on a stream that had never been lowered, since its
    // volume before and after is the same.
    EXPECT_NE(during, r.fd.streams.volumeOf(r.tv));
    EXPECT_EQ(r.fd.notifier.shown.back().body, "The programs' sound is back at its own level.");
  }
}

TEST(AdBreakDimOfThePrograms, AStreamOpenedMidDimIsLoweredAndClosingTheWindowGivesItBack) {
  StreamsRig r;
  std::uint32_t next = 0;
  std::optional<ChannelVolumes> nextDuring;
  // The new stream belongs to the target's player, so it is lowered from its own 30000: 5 % gives
  // the 1500 read at second 20. Opening it has to come before that reading, which uses the id
  // stored here.
  r.fd.runtime.at(10, [&] { next = r.fd.streams.openWhileWatched(r.kPlayer, 30000); });
  r.fd.runtime.at(20, [&] { nextDuring = r.fd.streams.volumeOf(next); });
  r.fd.runtime.at(30.5, [&] { r.app.Form_Unload(); });
  r.dim("1", "5");
  EXPECT_EQ(nextDuring, (ChannelVolumes{1500, 1500}));
  EXPECT_EQ(r.fd.streams.volumeOf(next), (ChannelVolumes{30000, 30000}));
  EXPECT_EQ(r.fd.streams.volumeOf(r.tv), (ChannelVolumes{40000, 40000}));
  // The watch for new streams has to end with the dim, or streams opened later could still be
  // lowered.
  EXPECT_FALSE(r.fd.streams.watched());
}

TEST(AdBreakDimOfThePrograms, WithoutAServerThatTellsStreamsApartSaysSoOnceAndDimsTheMaster) {
  StreamsRig r;
  r.fd.streams.answering = false;
  r.dim("1", "5");
  r.dim("1", "5");
  EXPECT_EQ(r.writes(), (Writes{{0, 5}, {60, 40}, {60, 5}, {120, 40}}));
  // Two dims give three notifications: the missing streams once, then the end of each dim. A
  // repeated warning would make four.
  ASSERT_EQ(r.fd.notifier.shown.size(), 3u);
  EXPECT_EQ(r.fd.notifier.shown[0].body, VolumeDim::kNoStreams);
  EXPECT_EQ(r.fd.notifier.shown[2].summary, "Ad break over");
}

}  // namespace
}  // namespace tavo
