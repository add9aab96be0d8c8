// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/module2.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "window/module1.h"
#include "window/shared_state.h"

namespace tavo {
namespace {

namespace mt = mixer_types;

// Checks volume control against a fake mixer and a virtual clock: scaling between percent and raw
// values, filling the control table on open, what happens without a control or a mixer, and the
// timed ramp. A test adds controls to the fake, opens the mixer, calls m2 and then compares what
// the fake recorded. Times are virtual seconds, so a pause shows up as an exact number. The
// members are built in the order they are declared, and m1 and m2 take the ones above them, so
// that order must stay.
class MasterVolumeTest : public ::testing::Test {
 protected:
  // One device whose master volume has the given range; opened as the window does at start.
  void openWithMaster(std::int32_t minimum, std::int32_t maximum, std::uint32_t raw = 0) {
    fd.mixer.addMasterVolume(minimum, maximum, raw);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(m2.mixopen(0));
  }

  std::vector<std::pair<double, std::uint32_t>> masterWrites() const {
    std::vector<std::pair<double, std::uint32_t>> result;
    for (const auto& w : fd.mixer.writes) {
      // A write to another control fails the test but is still listed, so the caller's comparison
      // shows it too.
      EXPECT_EQ(w.controlId, FakeMixer::kMasterVolumeId);
      result.emplace_back(w.time, w.value);
    }
    return result;
  }

  FakeDesktop fd;
  SharedState state;
  Module1 m1{fd.runtime, fd.system, state, [] { return false; }};
  Module2 m2{fd.mixer, m1};
};

TEST_F(MasterVolumeTest, WritesPercentScaledToTheControlRange) {
  struct Case {
    std::int32_t minimum, maximum;
    int percent;
    std::uint32_t raw;
  };
  const Case cases[] = {
      {0, 65535, 100, 65500},
      {0, 65535, 50, 32750},
      {0, 65535, 2, 1310},
      {0, 65535, 101, 65535},
      {0, 65535, -5, 0},
      // Percents whose raw value leaves 32 bits; 6557202 x 655 would wrap to 14.
      {0, 65535, INT_MAX, 65535},
      {0, 65535, INT_MIN, 0},
      {0, 65535, 6557202, 65535},
      // A maximum of 100 or less: unscaled, clamped.
      {0, 100, 37, 37},
      {0, 100, 150, 100},
      {0, 100, -3, 0},
      {0, 1, 5, 1},
      // A range whose whole step per percent would not read back as the same percent: its own
      // share of the range instead.
      {0, 153, 88, 135},
      {0, 153, 100, 153},
      {0, 199, 50, 100},
      {0, 153, 1000, 153},
      {0, 153, INT_MAX, 153},
      // The minimum counts only as the lower clamp.
      {10, 65535, 1, 655},
      {10, 65535, 0, 10},
      {10, 65535, INT_MIN, 10},
  };
  // Opened once with a single range; the expected values follow the range each case passes in, not
  // the one the fake was given.
  openWithMaster(0, 65535);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minimum << ".." << c.maximum << " at " << c.percent);
    fd.mixer.writes.clear();
    EXPECT_TRUE(m2.setcontrolvalue({FakeMixer::kMasterVolumeId, c.minimum, c.maximum}, c.percent));
    ASSERT_EQ(fd.mixer.writes.size(), 1u);
    EXPECT_EQ(fd.mixer.writes[0].value, c.raw);
  }
}

// The percent is the raw value times 100 over the maximum, rounded: 327 of 65535 is 0.499 and
// gives 0, 328 is 0.5005 and gives 1. With a minimum of 10, 65500 reads 90; taking 10 off the raw
// value would still round to 100.
TEST_F(MasterVolumeTest, ReadsRawValueAsPercentOfTheControlRange) {
  struct Case {
    std::int32_t minimum, maximum;
    std::uint32_t raw;
    int percent;
  };
  const Case cases[] = {
      {0, 65535, 65500, 100},
      {0, 65535, 32767, 50},
      {0, 65535, 1310, 2},
      {0, 65535, 327, 0},
      {0, 65535, 328, 1},
      {10, 65535, 65500, 90},
      // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2.
      {0, 200, 1, 0},
      {0, 200, 3, 2},
      // A maximum of 100 or less passes the raw value through, even beyond the range.
      {0, 100, 37, 37},
      {0, 100, 250, 250},
      {0, 1, 1, 1},
      // Beyond what 32 bits hold: raw x 100 overflows, and a percent past the int range.
      {0, 100000000, 100000000, 100},
      {0, 101, 0xFFFFFFFFu, INT_MAX},
  };
  openWithMaster(0, 65535);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minimum << ".." << c.maximum << " raw " << c.raw);
    fd.mixer.values[FakeMixer::kMasterVolumeId] = c.raw;
    EXPECT_EQ(m2.getcontrolvalue({FakeMixer::kMasterVolumeId, c.minimum, c.maximum}), c.percent);
  }
}

// Ties the two directions together: on 0..153, 88 percent writes 135, which is 88.2 percent and
// reads as 88. The ranges start at 101 because a maximum of 100 or less is not scaled, and a
// smaller one would clamp the higher percents.
TEST_F(MasterVolumeTest, EveryPercentReadsBackAsWrittenOnRangesOfEveryStep) {
  openWithMaster(0, 65535);
  for (const std::int32_t maximum : {101, 153, 199, 255, 1000, 32768, 65535, 65536}) {
    MixerControlInfo master{FakeMixer::kMasterVolumeId, 0, maximum};
    for (int percent = 0; percent <= 100; ++percent) {
      ASSERT_TRUE(m2.setcontrolvalue(master, percent));
      EXPECT_EQ(m2.getcontrolvalue(master), percent) << "0.." << maximum;
    }
  }
}

// setvol and getvol take a slot number, not a control identifier; the range comes from the table
// entry that mixopen filled.
TEST_F(MasterVolumeTest, SetvolAndGetvolRoundTripOnTheMaster) {
  openWithMaster(0, 65535, 0);
  EXPECT_TRUE(m2.setvol(0, 50));
  EXPECT_EQ(fd.mixer.values[FakeMixer::kMasterVolumeId], 32750u);
  EXPECT_EQ(m2.getvol(0), 50);
}

TEST_F(MasterVolumeTest, OpenLooksUpFourteenControlsInOrderIntoTheirSlots) {
  struct Line {
    std::uint32_t componentType;
    int volumeSlot, muteSlot;
  };
  const Line lines[] = {
      {mt::kSpeakers, 0, 7},     {mt::kLine, 1, 8},         {mt::kMicrophone, 2, 9},
      {mt::kSynthesizer, 3, 10}, {mt::kCompactDisc, 4, 11}, {mt::kWaveOut, 5, 12},
      {mt::kAuxiliary, 6, 13},
  };
  // This test does not use addMasterVolume, so it sets the device count itself; with no device,
  // mixopen(0) fails.
  fd.mixer.devices = 1;
  std::uint32_t lineId = 50;
  for (const Line& line : lines) {
    fd.mixer.addLine(line.componentType, lineId);
    // Identifiers and ranges that tell the slots apart.
    const auto volumeId = static_cast<std::uint32_t>(200 + line.volumeSlot);
    const auto muteId = static_cast<std::uint32_t>(200 + line.muteSlot);
    // The microphone's volume, slot 2, gets identifier 202 and range 2..1002, and its mute, slot
    // 9, gets 209, so a control stored in the wrong slot is noticed.
    fd.mixer.addControl(lineId, mt::kVolume, {volumeId, line.volumeSlot, 1000 + line.volumeSlot},
                        0);
    fd.mixer.addControl(lineId, mt::kMute, {muteId, 0, 1}, 0);
    ++lineId;
  }

  ASSERT_TRUE(m2.mixopen(0));

  // Lookup order differs from slot order: the line input is asked for last but fills slot 1.
  const std::uint32_t order[] = {mt::kSpeakers,    mt::kMicrophone,  mt::kAuxiliary,
                                 mt::kCompactDisc, mt::kSynthesizer, mt::kWaveOut,
                                 mt::kLine};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
  // All seven volume controls are looked up before the first mute control.
  for (std::uint32_t type : {mt::kVolume, mt::kMute})
    for (std::uint32_t component : order) expected.emplace_back(component, type);
  EXPECT_EQ(fd.mixer.lookups, expected);

  const auto& table = m2.mixcontrols();
  for (const Line& line : lines) {
    EXPECT_EQ(table[line.volumeSlot].controlId, 200u + line.volumeSlot);
    EXPECT_EQ(table[line.volumeSlot].minimum, line.volumeSlot);
    EXPECT_EQ(table[line.volumeSlot].maximum, 1000 + line.volumeSlot);
    EXPECT_EQ(table[line.muteSlot].controlId, 200u + line.muteSlot);
    EXPECT_EQ(table[line.muteSlot].maximum, 1);
  }
  for (int slot = 14; slot < Module2::kSlots; ++slot) EXPECT_EQ(table[slot].controlId, 0u);
}

// Only the speakers' volume exists here, yet each component is still looked up twice, once for its
// volume and once for its mute.
TEST_F(MasterVolumeTest, FailedLookupsDoNotStopTheOthersAndLeaveTheirSlotsEmpty) {
  openWithMaster(0, 65535);
  const std::uint32_t order[] = {mt::kSpeakers,    mt::kMicrophone,  mt::kAuxiliary,
                                 mt::kCompactDisc, mt::kSynthesizer, mt::kWaveOut,
                                 mt::kLine};
  std::vector<std::uint32_t> expected(std::begin(order), std::end(order));
  expected.insert(expected.end(), std::begin(order), std::end(order));
  EXPECT_EQ(fd.mixer.lineLookups, expected);
  EXPECT_EQ(m2.mixcontrols()[0].controlId, FakeMixer::kMasterVolumeId);
  for (int slot = 1; slot < Module2::kSlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(m2.mixcontrols()[slot].controlId, 0u);
    EXPECT_EQ(m2.mixcontrols()[slot].maximum, 0);
  }
}

// Valid device numbers run from 0 to one below the count, so 2 is refused with two devices. Device
// 0 is in range, so its refusal comes from the failing open. No line is looked up in any of the
// three cases.
TEST_F(MasterVolumeTest, OpenRefusesDevicesOutsideTheCountAndFailedOpens) {
  fd.mixer.addMasterVolume(0, 65535, 0);
  fd.mixer.devices = 2;
  EXPECT_FALSE(m2.mixopen(2));
  EXPECT_FALSE(m2.mixopen(-1));
  fd.mixer.openFails = true;
  EXPECT_FALSE(m2.mixopen(0));
  EXPECT_FALSE(m2.isOpen());
  EXPECT_TRUE(fd.mixer.lineLookups.empty());
  EXPECT_EQ(m2.mixcontrols()[0].controlId, 0u);
}

// Slot 1 is empty, so its identifier and its range are zero. Setting 50 is clamped to 0 and still
// reaches the mixer, which records the write although setvol returns false.
TEST_F(MasterVolumeTest, MissingControlStillGoesToTheMixerWithIdentifierZero) {
  openWithMaster(0, 65535);
  fd.mixer.values[0] = 7;
  EXPECT_EQ(m2.getvol(1), 7);  // unscaled: the empty slot's range is 0..0
  fd.mixer.values.erase(0);
  EXPECT_EQ(m2.getvol(1), 0);
  EXPECT_FALSE(m2.setvol(1, 50));
  ASSERT_EQ(fd.mixer.writes.size(), 1u);
  EXPECT_EQ(fd.mixer.writes[0].controlId, 0u);
  EXPECT_EQ(fd.mixer.writes[0].value, 0u);
}

// Unlike an empty slot, a number outside the table never gets as far as a mixer write.
TEST_F(MasterVolumeTest, SlotOutsideTheTableReadsZeroAndWritesNothing) {
  openWithMaster(0, 65535, 32750);
  EXPECT_EQ(m2.getvol(21), 0);
  EXPECT_EQ(m2.getvol(-1), 0);
  EXPECT_FALSE(m2.setvol(21, 50));
  EXPECT_FALSE(m2.setvol(-1, 50));
  EXPECT_TRUE(fd.mixer.writes.empty());
}

// Closing is passed on to the mixer even when nothing is open. The table outlives it, so the
// closed state alone must stop access: the raw 32750 would read as 50 if the mixer were still
// open.
TEST_F(MasterVolumeTest, CloseClosesWhateverTheStateAndKeepsTheTable) {
  EXPECT_EQ(m2.mixclose(), 0);
  EXPECT_EQ(fd.mixer.closeCalls, 1);

  openWithMaster(0, 65535, 32750);
  m2.mixclose();
  EXPECT_EQ(fd.mixer.closeCalls, 2);
  EXPECT_FALSE(m2.isOpen());
  EXPECT_EQ(m2.mixcontrols()[0].controlId, FakeMixer::kMasterVolumeId);
  EXPECT_EQ(m2.getvol(0), 0);
  EXPECT_FALSE(m2.setvol(0, 50));
  EXPECT_TRUE(fd.mixer.writes.empty());
}

// Going from 0 to 40 writes 2 percent (1310) at once and 40 percent (26200) a second later. From
// 40 to 10 neither side is zero, so the target is written straight away with no pause.
TEST_F(MasterVolumeTest, RampPassesThroughTwoPercentWhenEitherSideIsZero) {
  struct Case {
    int target, current;
    std::vector<std::pair<double, std::uint32_t>> writes;  // (seconds, raw)
  };
  const Case cases[] = {
      {0, 40, {{0.0, 1310}, {1.0, 0}}},
      {40, 0, {{0.0, 1310}, {1.0, 26200}}},
      {10, 40, {{0.0, 6550}}},
      {0, 0, {{0.0, 1310}, {1.0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "target " << c.target << " current " << c.current);
    // Each case gets its own desktop, so its clock starts at 0 and its list of writes is empty.
    FakeDesktop desktop;
    SharedState shared;
    Module1 module1(desktop.runtime, desktop.system, shared, [] { return false; });
    Module2 module2(desktop.mixer, module1);
    desktop.mixer.addMasterVolume(0, 65535, 0);
    ASSERT_TRUE(module2.mixopen(0));

    module2.setvolramp(0, c.target, c.current);

    std::vector<std::pair<double, std::uint32_t>> writes;
    for (const auto& w : desktop.mixer.writes) writes.emplace_back(w.time, w.value);
    EXPECT_EQ(writes, c.writes);
    // The clock stops at the last write, so the ramp does not wait after reaching its target.
    EXPECT_DOUBLE_EQ(desktop.runtime.now(), c.writes.back().first);
  }
}

TEST_F(MasterVolumeTest, StopDuringTheRampPauseEndsItAtOnceAndIsUsedUp) {
  openWithMaster(0, 65535, 26200);
  // Has to be scheduled before the ramp, which returns only when it has finished.
  fd.runtime.at(0.5, [&] { state.stopflag = -1; });

  m2.setvolramp(0, 0, 40);

  using W = std::vector<std::pair<double, std::uint32_t>>;
  // The stop cuts the pause short but not the ramp: the final 0 is still written, at 0.5 instead
  // of 1.0.
  EXPECT_EQ(masterWrites(), (W{{0.0, 1310}, {0.5, 0}}));
  EXPECT_EQ(state.stopflag, 0);
}

// No device was added, so the open fails. The ramp to zero still takes its second, which keeps the
// timing the same with or without a mixer.
TEST_F(MasterVolumeTest, WithoutAMixerReadsGiveZeroWritesFailAndTheRampStillPauses) {
  EXPECT_FALSE(m2.mixopen(0));

  EXPECT_EQ(m2.getvol(0), 0);
  EXPECT_FALSE(m2.setvol(0, 50));
  m2.setvolramp(0, 0, 30);

  EXPECT_DOUBLE_EQ(fd.runtime.now(), 1.0);
  EXPECT_TRUE(fd.mixer.writes.empty());
}

}  // namespace
}  // namespace tavo
