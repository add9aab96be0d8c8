// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/module1.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_desktop.h"

namespace tavo {
namespace {

// Checks how long waitsec blocks in virtual time and what it leaves in the shared state. A
// WaitCase gives the clock at the start, the length and the moment of a STOP, and the
// parameterised test plays it on a fake desktop. STOP reaches the wait through stopflag, -1 when
// raised and 0 when clear, and closing through the callback handed to Module1. The remaining tests
// count event pumps and timer ticks.
struct WaitCase {
  const char* name;
  double startClock;  // seconds since midnight
  std::int16_t seconds;
  double stopAt;  // -1: no STOP during the wait
  bool stopPending;
  double expectedEnd;  // virtual seconds elapsed
};

class WaitsecTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitsecTest, EndsAtItsTimeOrAtStopAndClearsTheFlag) {
  const WaitCase& c = GetParam();
  FakeDesktop fd(c.startClock);
  SharedState state;
  bool closed = false;
  Module1 m1(fd.runtime, fd.system, state, [&] { return closed; });
  state.stopflag = c.stopPending ? -1 : 0;
  // Runs from within waitsec's own pumping, as the call below does not return before the wait
  // ends.
  if (c.stopAt >= 0) fd.runtime.at(c.stopAt, [&] { state.stopflag = -1; });

  m1.waitsec(c.seconds);

  EXPECT_NEAR(fd.runtime.now(), c.expectedEnd, 0.002);
  EXPECT_EQ(state.stopflag, 0);
}

// Seconds since midnight start again at 0 after 86400. From 86399.5 a wait of 1 second would aim
// at 86400.5, which such a clock does not reach, so the wait has to allow for the wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitsecTest,
    ::testing::Values(WaitCase{"full", 3600, 3, -1, false, 3.0},
                      WaitCase{"stopped", 3600, 3, 1.25, false, 1.25},
                      WaitCase{"stopPending", 3600, 3, -1, true, 0.0},
                      WaitCase{"timeAlreadyUp", 3600, 0, -1, true, 0.0},
                      WaitCase{"negative", 3600, -5, -1, false, 0.0},
                      WaitCase{"halfSecondBeforeMidnight", 86399.5, 1, -1, false, 1.0},
                      WaitCase{"oneSecondBeforeMidnight", 86399, 1, -1, false, 1.0},
                      WaitCase{"stopAcrossMidnight", 86399, 3, 2, false, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The time is checked before pumping, so a wait of 0 seconds leaves the count at 1, yet it still
// clears the flag.
TEST(Waitsec, PendingStopMeansExactlyOnePumpAndTimeUpMeansNone) {
  FakeDesktop fd;
  SharedState state;
  Module1 m1(fd.runtime, fd.system, state, [] { return false; });

  state.stopflag = -1;
  m1.waitsec(3);
  EXPECT_EQ(fd.runtime.pumpCount(), 1);

  state.stopflag = -1;
  m1.waitsec(0);
  EXPECT_EQ(fd.runtime.pumpCount(), 1) << "no pump when the time is already up";
  EXPECT_EQ(state.stopflag, 0);
}

TEST(Waitsec, HandlesTicksMeanwhileWithoutSpinning) {
  FakeDesktop fd;
  SharedState state;
  Module1 m1(fd.runtime, fd.system, state, [] { return false; });
  int ticks = 0;
  const auto id = fd.runtime.startTimer(500, [&] { ++ticks; });
  m1.waitsec(3);
  fd.runtime.stopTimer(id);
  // Ticks fall at 0.5, 1.0 and so on up to 3.0, so the one due as the wait ends is still handled.
  EXPECT_EQ(ticks, 6);
  // One wake-up per tick and one for the end, not one per clock reading.
  EXPECT_LE(fd.runtime.pumpCount(), 8);
}

TEST(Waitsec, EndsAtOnceWhenTheWindowHasClosed) {
  FakeDesktop fd;
  SharedState state;
  bool closed = false;
  Module1 m1(fd.runtime, fd.system, state, [&] { return closed; });
  fd.runtime.at(0.5, [&] { closed = true; });
  m1.waitsec(30);
  EXPECT_NEAR(fd.runtime.now(), 0.5, 0.002);
}

}  // namespace
}  // namespace tavo
