// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The dim cycle, the mute of a scan station and "call radio" with Setup's choice to lower only
// the programs Tavo drives: the same times, written to those programs' streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/volume_rig.h"
#include "volume/mute.h"

namespace tavo {
namespace {

using ProgramsRig = WithProgramStreams<VolumeRig>;

TEST(ProgramsDim, TheDimCycleLowersTheProgramsStreamsInItsDimPhasesOnly) {
  ProgramsRig r;
  r.form.Text1_4.text = "1";
  r.form.Text1_5.text = "1";
  r.form.Text1_3.text = "5";
  r.form.Check2.click();
  r.fd.runtime.runFor(150);
  r.form.Check2.click();
  EXPECT_EQ(r.writesTo(r.tv), (Writes{{0, 2000}, {60, 40000}, {120, 2000}, {150, 40000}}));
  EXPECT_EQ(r.writes(), Writes{}) << "the master is not touched";
  EXPECT_TRUE(r.writesTo(r.mine).empty());
}

TEST(ProgramsDim, AStationsMuteSilencesTheProgramsThroughTwoPercentAndGivesThemBack) {
  ProgramsRig r;
  r.app.mute().onmute();
  r.fd.runtime.runFor(10);
  r.app.mute().unmute();
  EXPECT_EQ(r.writesTo(r.tv), (Writes{{0, 800}, {1, 0}, {11, 800}, {12, 40000}}));
  EXPECT_EQ(r.writes(), Writes{});
}

TEST(ProgramsDim, CallRadioHoldsTheRadiosOwnStreamAtOnePercentWhileItStarts) {
  ProgramsRig r;
  r.form.state.radiopath = "radio";
  r.fd.launcher.nextTaskId = 5000;
  std::uint32_t radio = 0;
  std::vector<std::uint32_t> during;
  r.fd.runtime.at(1, [&] { radio = r.fd.streams.openWhileWatched(5001, 30000); });
  r.fd.streams.parents[5001] = 5000;
  r.fd.runtime.at(2, [&] { during = r.fd.streams.volumeOf(radio).value(); });
  r.form.Command6.click();
  EXPECT_EQ(during, (std::vector<std::uint32_t>{300, 300}));
  EXPECT_EQ(r.fd.streams.volumeOf(radio), (ChannelVolumes{30000, 30000}));
  EXPECT_EQ(r.writesTo(r.tv), (Writes{{0, 400}, {3, 40000}}));
  EXPECT_EQ(r.writes(), Writes{});
  EXPECT_FALSE(r.fd.streams.watched());
}

}  // namespace
}  // namespace tavo
