// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/station_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "audio/volume_rig.h"
#include "volume/mute.h"

namespace tavo {
namespace {

// What the target receives, as (virtual seconds, "activate 2424" / "key 97").
using Events = std::vector<std::pair<double, std::string>>;

// Runs the station scan on a virtual clock and checks when the target gets activations and keys,
// when the volume is written and when the buttons lock. A test fills the form, presses the scan
// button and lets virtual time go on. The first step runs inside that press, which returns at the
// step's end; later steps come from the form's timer. Whatever has to happen during the first step
// is therefore scheduled before the press. A duration of 0 gives one step and no ticks, which
// suits the tests of a single step.
struct Rig : VolumeRig {
  // Stations are ticked where `row1` has a cell; "-" leaves a station unticked.
  explicit Rig(std::vector<std::string> row1, const char* duration = "5") {
    for (std::size_t i = 0; i < row1.size(); ++i) {
      if (row1[i] == "-") continue;
      // Stations count from 1 in the grid and the check boxes, so row1[0] is station 1; the first
      // grid index is the row.
      form.MSFlexGrid1[1][i + 1] = row1[i];
      form.Check6[i + 1] = 1;
    }
    form.Text1_1.text = duration;
    form.busyLock.ena1();
  }
  Events events() const {
    Events result;
    for (const auto& e : fd.windows.events) result.emplace_back(e.time, e.what);
    return result;
  }
  std::vector<bool> busyLock() const {
    return {form.Command2.enabled, form.Command3.enabled, form.Command4.enabled,
            form.Command6.enabled};
  }
  void scan() { form.Command4.click(); }
};

const std::vector<bool> kLocked{false, false, false, false};
const std::vector<bool> kReleased{true, true, true, true};

// The timer already runs during the first step, so the first tick comes at 5, not at 5.4. A tick's
// step holds the timer until it ends: activation at 5, key at 5.2, end at 5.4, next tick at 5.4 +
// 5 = 10.4. By then the cursor has passed station 5 and comes round to station 2.
TEST(StationScan, StepsThroughTheTickedStationsWithTheTimerCountingFromEachStepsEnd) {
  Rig r({"-", "2", "-", "-", "5"});
  r.scan();
  EXPECT_EQ(r.form.Label4, "3") << "one past the station just selected";
  EXPECT_EQ(r.busyLock(), kLocked);
  EXPECT_EQ(r.form.state.scanmode, 1);
  r.fd.runtime.at(4, [&] { EXPECT_EQ(r.form.Label4, "3"); });
  r.fd.runtime.runFor(5.1);
  EXPECT_EQ(r.form.Label4, "6");
  r.fd.runtime.runFor(10.4 - 5.1);
  EXPECT_EQ(r.events(), (Events{{0, "activate 2424"},
                                {0.2, "key 98"},
                                {5, "activate 2424"},
                                {5.2, "key 101"},
                                {10.4, "activate 2424"},
                                {10.6, "key 98"}}));
  EXPECT_EQ(r.form.Timer1.interval(), 5000);
}

TEST(StationScan, TheCursorWrapsFromSixToOne) {
  Rig r({"-", "-", "-", "-", "-", "6"}, "0");
  r.scan();
  EXPECT_EQ(r.form.Label4, "1");
  EXPECT_EQ(r.events(), (Events{{0, "activate 2424"}, {0.2, "key 102"}}));
}

struct CellCase {
  const char* cell;
  Events events;  // after the activation at 0
  double stepEnds;
  Writes writes = {};
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its cell instead
// of dumping the struct's bytes.
void PrintTo(const CellCase& c, std::ostream* os) { *os << '"' << c.cell << '"'; }

class StationScanCells : public ::testing::TestWithParam<CellCase> {};

// With no ticks to follow, the clock stands at the step's end when scan() returns, so now() also
// measures the pause after the last key. The cursor moves on to 2 whatever the cell holds, even
// nothing.
TEST_P(StationScanCells, ActOnTheCellWithTheirPauses) {
  const CellCase& c = GetParam();
  Rig r({c.cell}, "0");
  r.scan();
  Events expected{{0, "activate 2424"}};
  expected.insert(expected.end(), c.events.begin(), c.events.end());
  EXPECT_EQ(r.events(), expected);
  EXPECT_DOUBLE_EQ(r.fd.runtime.now(), c.stepEnds);
  EXPECT_EQ(r.writes(), c.writes);
  EXPECT_EQ(r.form.Label4, "2");
}

const Events kPlus5{
    {0.2, "key 107"}, {0.25, "key 107"}, {0.3, "key 107"}, {0.35, "key 107"}, {0.4, "key 107"}};

// A digit d sends key 96 + d, so 9 gives 105. The activation takes 200 ms and a digit or letter
// 200 ms more, even a letter without a key: "NF" ends at 0.2 + 2 * 0.2 = 0.6. After a space the
// next key waits longer, from 0.6 to 2.0 in "12 3". The command words press every 50 ms: "nf1"
// makes ten presses and ends at 0.2 + 10 * 0.05 = 0.7.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationScanCells,
    ::testing::Values(
        CellCase{"12 3", {{0.2, "key 97"}, {0.4, "key 98"}, {0.6, "key 32"}, {2.0, "key 99"}}, 2.2},
        CellCase{"9.0", {{0.2, "key 105"}, {0.4, "key 110"}, {0.6, "key 96"}}, 0.8},
        CellCase{"m", {}, 1.2, {{0.2, 2}, {1.2, 0}}}, CellCase{"M", {}, 1.2, {{0.2, 2}, {1.2, 0}}},
        // Only the exact lower-case words are commands; letters have no key.
        CellCase{"NF", {}, 0.6}, CellCase{"a5", {{0.4, "key 101"}}, 0.6}, CellCase{"", {}, 0.2},
        CellCase{"nf", kPlus5, 0.45}, CellCase{"nfs", {{0.2, "key 34"}}, 0.25},
        CellCase{"nf1",
                 {{0.2, "key 107"},
                  {0.25, "key 107"},
                  {0.3, "key 107"},
                  {0.35, "key 107"},
                  {0.4, "key 107"},
                  {0.45, "key 107"},
                  {0.5, "key 107"},
                  {0.55, "key 107"},
                  {0.6, "key 107"},
                  {0.65, "key 107"}},
                 0.7}));

// Muting and unmuting both write 2 first and the final level a second later. The unmute therefore
// fills 5.2 to 6.2, and the key waits for it instead of going out at 5.2.
TEST(StationScan, AMutedStationIsUnmutedByTheNextStepBeforeItsKeys) {
  Rig r({"m", "5"});
  r.scan();
  r.fd.runtime.runFor(7);
  EXPECT_EQ(r.writes(), (Writes{{0.2, 2}, {1.2, 0}, {5.2, 2}, {6.2, 40}}));
  EXPECT_EQ(r.events(), (Events{{0, "activate 2424"}, {5, "activate 2424"}, {6.2, "key 101"}}));
}

// The second mute has to follow the unmute's write of 40. Had it read the level while still muted,
// it would remember 0 and the user's level would be lost.
TEST(StationScan, TwoMutedStationsInARowUnmuteThenMuteAgain) {
  Rig r({"m", "m"});
  r.scan();
  r.fd.runtime.runFor(8);
  EXPECT_EQ(r.writes(), (Writes{{0.2, 2}, {1.2, 0}, {5.2, 2}, {6.2, 40}, {6.2, 2}, {7.2, 0}}));
  EXPECT_EQ(r.app.mute().mutedlevel, 40.0f);
}

TEST(StationScan, TheRowFollowsTheLastLauncher) {
  Rig r({"1"}, "0");
  r.form.MSFlexGrid1[2][1] = "2";
  r.form.state.radiopath = "radio-tuner";
  r.form.state.tvpath = "tv-tuner";
  r.form.Command6.click();
  // Only what the scan itself sends is compared below, so anything the launch recorded is dropped.
  r.fd.windows.events.clear();
  r.scan();
  EXPECT_EQ(r.events().back().second, "key 98") << "row 2 after call radio";
  EXPECT_EQ(r.events().front().second, "activate 4000");

  // The scan with duration 0 still holds its lock, which disables Command3, so it has to be
  // stopped before the next launch.
  r.form.Command1.click();
  r.form.Command3.click();
  r.fd.windows.events.clear();
  r.scan();
  EXPECT_EQ(r.events().back().second, "key 97") << "row 1 after call flyTV";
  EXPECT_EQ(r.events().front().second, "activate 4001");
}

// The id is read again at each step: 777, typed at 2, first counts at 5. The text 77x is no task
// id, so the step at 10.4 keeps 777.
TEST(StationScan, ATaskIdTypedDuringTheScanIsActivatedFromTheNextStepOn) {
  Rig r({"1"});
  r.fd.runtime.at(2, [&] { r.form.Text2.text = "777"; });
  r.fd.runtime.at(6, [&] { r.form.Text2.text = "77x"; });  // half typed: the last id stays
  r.scan();
  r.fd.runtime.runFor(11);
  EXPECT_EQ(r.events(), (Events{{0, "activate 2424"},
                                {0.2, "key 97"},
                                {5, "activate 777"},
                                {5.2, "key 97"},
                                {10.4, "activate 777"},
                                {10.6, "key 97"}}));
}

// The number at the start of the text counts, so "3 s" gives 3000 ms, while text without one gives
// 0. 120 s would be 120000 ms and is cut to 60000. The timer is enabled even at 0.
TEST(StationScan, TheIntervalIsTheDurationInWholeMillisecondsUpToAMinute) {
  const std::pair<const char*, int> cases[] = {{"0.5", 500},  {"120", 60000}, {"1.0004", 1000},
                                               {"3 s", 3000}, {"abc", 0},     {"", 0}};
  for (const auto& [duration, ms] : cases) {
    Rig r({"1"}, duration);
    r.scan();
    EXPECT_EQ(r.form.Timer1.interval(), ms) << duration;
    EXPECT_TRUE(r.form.Timer1.enabled()) << duration;
  }
}

TEST(StationScan, AZeroIntervalMakesOneStepAndStaysLockedUntilStop) {
  Rig r({"1", "2"}, "0");
  r.scan();
  r.fd.runtime.runFor(100);
  EXPECT_EQ(r.events().size(), 2u);
  EXPECT_EQ(r.busyLock(), kLocked);
  r.form.Command1.click();
  EXPECT_EQ(r.busyLock(), kReleased);
}

TEST(StationScan, StopEndsTheScanAlsoInsideAStepsMuteWait) {
  struct Case {
    const char* name;
    double stopAt;
    std::size_t activations;
  };
  const Case cases[] = {
      {"between steps", 3, 1},
      {"inside the first step", 0.7, 1},
      {"inside a tick's step", 5.5, 2},
  };
  for (const Case& c : cases) {
    Rig r({"m", "m", "m"});
    // Scheduled before the scan, because 0.7 falls inside the first step, which is over when
    // scan() returns.
    r.fd.runtime.at(c.stopAt, [&] { r.form.Command1.click(); });
    r.scan();
    r.fd.runtime.runFor(60);
    std::size_t activations = 0;
    // rfind with position 0 matches only at the start of the text, and the resulting bool adds 0
    // or 1.
    for (const auto& [t, what] : r.events()) activations += what.rfind("activate", 0) == 0;
    EXPECT_EQ(activations, c.activations) << c.name;
    EXPECT_FALSE(r.form.Timer1.enabled()) << c.name;
    EXPECT_EQ(r.busyLock(), kReleased) << c.name;
  }
}

// The first step's mute lasts until 1.2, so the ticks due at 0.5 and 1.0 pass without effect and
// the one at 1.5 makes the next step. That step unmutes from 1.7 to 2.7 before its key.
TEST(StationScan, TicksDuringTheFirstStepsWaitDoNotStartASecondStepInsideIt) {
  Rig r({"m", "1"}, "0.5");
  r.scan();
  r.fd.runtime.runFor(3 - r.fd.runtime.now());
  EXPECT_EQ(r.events(), (Events{{0, "activate 2424"}, {1.5, "activate 2424"}, {2.7, "key 97"}}));
  ASSERT_EQ(r.writes().size(), 4u);
  // Writes 0 and 1 belong to the mute; index 2 is the start of the unmute, 200 ms after the
  // activation at 1.5.
  EXPECT_EQ(r.writes()[2], (std::pair<double, std::uint32_t>{1.7, 2}));
}

// Stopping leaves the cursor where it is: the first scan took station 1, so the second begins with
// station 2.
TEST(StationScan, ANextScanGoesOnFromTheCursor) {
  Rig r({"1", "2", "3"}, "0");
  r.scan();
  r.form.Command1.click();
  r.scan();
  EXPECT_EQ(r.events().back().second, "key 98");
  EXPECT_EQ(r.form.Label4, "3");
}

TEST(StationScan, AScanThatCannotStartSaysWhyAndChangesNothing) {
  struct Case {
    const char* name;
    bool ticked;
    const char* target;
    const char* duration;
    const char* message;
  };
  const Case cases[] = {
      {"no station", false, "2424", "5", kMustTickSome},
      {"letters", true, "abc", "5", kTargetNotATaskId},
      {"empty", true, "", "5", kTargetNotATaskId},
      {"fraction", true, "12.5", "5", kTargetNotATaskId},
      {"too large", true, "2147483648", "5", kTargetNotATaskId},
      {"exponent", true, "1e3", "5", kTargetNotATaskId},
      {"negative duration", true, "2424", "-1", kNegativeScanDuration},
  };
  for (const Case& c : cases) {
    Rig r(c.ticked ? std::vector<std::string>{"1"} : std::vector<std::string>{}, c.duration);
    // Releasing the lock enables all four buttons, so a refusal that locked and released again
    // would show here as an enabled Command2.
    r.form.Command2.enabled = false;  // a mixed lock stays mixed
    r.form.Text2.text = c.target;
    r.scan();
    ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(r.fd.dialogs.boxes[0].request.text, c.message) << c.name;
    EXPECT_EQ(r.busyLock(), (std::vector<bool>{false, true, true, true})) << c.name;
    EXPECT_EQ(r.form.state.scanmode, 0) << c.name;
    EXPECT_FALSE(r.form.Timer1.enabled()) << c.name;
    EXPECT_TRUE(r.events().empty()) << c.name;
  }
}

TEST(StationScan, TaskIdZeroLocksTheButtonsWithoutAStepUntilStop) {
  Rig r({"1"});
  r.form.Text2.text = "0";
  // A stop flag left over from earlier must be cleared when the scan starts, even though no step
  // follows.
  r.form.state.stopflag = -1;
  r.scan();
  r.fd.runtime.runFor(30);
  EXPECT_TRUE(r.events().empty());
  EXPECT_EQ(r.busyLock(), kLocked);
  EXPECT_EQ(r.form.state.scanmode, 1);
  EXPECT_EQ(r.form.state.stopflag, 0);
  EXPECT_TRUE(r.fd.dialogs.boxes.empty());
  r.form.Command1.click();
  EXPECT_EQ(r.busyLock(), kReleased);
}

TEST(StationScan, AfterTheFirstScanAStopDuringAnAdBreakDimReleasesTheButtonsAndTheTimer) {
  Rig r({"1"});
  r.scan();
  r.form.Command1.click();
  r.form.Text1_0.text = "1";
  r.form.Text1_3.text = "5";
  std::vector<bool> lockAfterStop;
  r.fd.runtime.at(10, [&] {
    r.form.Timer1.setEnabled(true);
    r.form.Command1.click();
    // Read inside the callback, while the dim is still running, so that nothing the dim does to
    // the buttons at its end can pass for the stop's work.
    lockAfterStop = r.busyLock();
  });
  r.form.Command2.click();
  EXPECT_EQ(lockAfterStop, kReleased);
  EXPECT_FALSE(r.form.Timer1.enabled());
  EXPECT_EQ(r.events().size(), 2u) << "no step since";
}

TEST(StationScan, WhereTheDesktopLimitsWhatKeysReachTheFirstScanOrSendSaysSoOnce) {
  Rig r({"1"}, "0");
  r.fd.windows.limits = "This desktop lets keys reach only some programs.";
  r.scan();
  r.form.Command1.click();
  r.scan();
  r.form.Check7.click();
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u);
  EXPECT_EQ(r.fd.dialogs.boxes[0].request.text, r.fd.windows.limits);
  // Two scans with an activation and a key each make four events, and the cycle adds one.
  EXPECT_EQ(r.events().size(), 5u) << "the scan still runs its steps, the cycle its sends";
}

TEST(StationScan, TypesNothingWhereKeysWouldNotReachTheTargetAndGoesOnToTheNextStep) {
  struct Case {
    KeyTarget where;
    const char* told;
    double stepEnds;  // after the activation's 200 ms, a target not yet focused is given 300 ms
  };
  const Case cases[] = {
      {KeyTarget::NoProcess, "Keys not sent: the TV program (task id 2424) is not running.", 0.2},
      {KeyTarget::NoWindow, "Keys not sent: the TV program (task id 2424) has no window.", 0.2},
      {KeyTarget::NotFocused,
       "Keys not sent: the TV program (task id 2424) does not have the keyboard focus.", 0.5},
      {KeyTarget::Unreachable,
       "Keys not sent: this desktop does not let Tavo type into the TV program (task id 2424).",
       0.2},
  };
  for (const Case& c : cases) {
    // The cell has two keys, so the end times also show that the first refusal ends the step: an
    // unfocused target is waited for once, 0.2 + 0.3 = 0.5, not once per key.
    Rig r({"12", "5"}, "0");
    r.fd.windows.focusOf = [&](std::int32_t taskId) {
      EXPECT_EQ(taskId, 2424);
      return c.where;
    };
    r.scan();
    EXPECT_EQ(r.events(), (Events{{0, "activate 2424"}})) << c.told;
    EXPECT_DOUBLE_EQ(r.fd.runtime.now(), c.stepEnds) << c.told;
    EXPECT_EQ(r.form.statusLine.caption, c.told);
    EXPECT_EQ(r.form.Label4, "2") << "the scan goes on";
  }
}

TEST(StationScan, FocusLostBetweenTwoKeysStopsTheStepAndTheStatusLineSaysItOnceUntilKeysArrive) {
  Rig r({"1 2"}, "3");
  r.fd.windows.focusOf = [&](std::int32_t) {
    const double t = r.fd.runtime.now();
    // Focus is away from 1 to 6. The first step loses its key due at 1.8. The step at 3 finds no
    // focus at 3.2, waits 300 ms and ends at 3.5, so the next tick is at 6.5, when keys arrive
    // again.
    return t < 1 || t >= 6 ? KeyTarget::Focused : KeyTarget::NotFocused;
  };
  const std::string told =
      "Keys not sent: the TV program (task id 2424) does not have the keyboard focus.";
  std::vector<std::string> line;
  for (const double t : {2.0, 5.0, 9.0})
    r.fd.runtime.at(t, [&] { line.push_back(r.form.statusLine.caption); });
  ::testing::internal::CaptureStderr();
  r.scan();
  r.fd.runtime.runFor(9);
  EXPECT_EQ(r.events(), (Events{{0, "activate 2424"},
                                {0.2, "key 97"},
                                {0.4, "key 32"},  // the focus goes during the space's pause
                                {3, "activate 2424"},
                                {6.5, "activate 2424"},
                                {6.7, "key 97"},
                                {6.9, "key 32"},
                                {8.3, "key 98"}}));
  EXPECT_EQ(line, (std::vector<std::string>{told, told, ""}));
  // Two steps fail, yet stderr gets one line, because the message is repeated only after keys have
  // got through.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tavo: " + told + "\n");
}

// The stop comes before, at and after the moment the tick falls due. The pause under way still
// runs out, but neither the key due at 1.8 nor the tick's step may follow.
TEST(StationScan, StopDuringAStepsPausesEndsTheScanBeforeTheNextKeyAndTheTickDueMeanwhile) {
  // The step of "1 2" types at 0.2, 0.4 (space) and 1.8; the 1-second interval falls due at 1.0.
  for (const double stopAt : {0.9, 1.0, 1.1}) {
    Rig r({"1 2", "3"}, "1");
    r.fd.runtime.at(stopAt, [&] { r.form.Command1.click(); });
    r.scan();
    EXPECT_DOUBLE_EQ(r.fd.runtime.now(), 1.8) << stopAt << ": the pause in which STOP came";
    r.fd.runtime.runFor(10);
    EXPECT_EQ(r.events(), (Events{{0, "activate 2424"}, {0.2, "key 97"}, {0.4, "key 32"}}))
        << stopAt;
    EXPECT_EQ(r.busyLock(), kReleased) << stopAt;
    EXPECT_FALSE(r.form.Timer1.enabled()) << stopAt;
    EXPECT_EQ(r.form.Label4, "1") << stopAt << ": the next scan selects this station again";
  }
}

TEST(StationScan, TheLiveStopButtonTakesTheFocusFromTheDisabledScanButton) {
  Rig r({"1"}, "0");
  // Clears any request made while the form was built, so that the one read below comes from the
  // scan.
  r.form.takeFocusRequest();
  r.scan();
  EXPECT_EQ(r.form.takeFocusRequest(), &r.form.Command1);
}

// The mute begun at 5.2 would write 0 at 6.2. Closing at 5.5 writes the user's 40 instead, and no
// later write may undo it. The three events are two activations and station 1's key.
TEST(StationScan, ClosingTheWindowInsideAMuteWaitEndsTheScanAndPutsTheVolumeBack) {
  Rig r({"1", "m"});
  r.fd.runtime.at(5.5, [&] { r.app.Form_Unload(); });
  r.scan();
  r.fd.runtime.runFor(60);
  EXPECT_EQ(r.events().size(), 3u);
  EXPECT_EQ(r.writes(), (Writes{{5.2, 2}, {5.5, 40}}));
  EXPECT_FALSE(r.form.Timer1.enabled());
}

}  // namespace
}  // namespace tavo
