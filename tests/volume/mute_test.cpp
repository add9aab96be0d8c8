// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/mute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "audio/volume_rig.h"

namespace tavo {
namespace {

using Rig = VolumeRig;

// Checks muting on a virtual clock: onmute ramps the volume to zero and remembers the level,
// unmute ramps back to it, and unloading the form while muted restores it. Writes are compared as
// pairs of seconds and percent, so the one-second pause at two percent shows in the expected
// times.
TEST(Mute, GoesDownAndComesBackThroughTwoPercentAndUnmutesOnce) {
  Rig r(30);
  r.app.mute().onmute();
  EXPECT_EQ(r.writes(), (Writes{{0, 2}, {1, 0}}));
  EXPECT_EQ(r.form.state.mutedflag, -1);
  EXPECT_EQ(r.app.mute().mutedlevel, 30.0f);

  r.app.mute().unmute();
  EXPECT_EQ(r.writes(), (Writes{{0, 2}, {1, 0}, {1, 2}, {2, 30}}));
  EXPECT_EQ(r.form.state.mutedflag, 0);

  r.app.mute().unmute();
  EXPECT_EQ(r.writes().size(), 4u);
  EXPECT_EQ(r.fd.runtime.now(), 2) << "a second unmute does not wait either";
}

TEST(Mute, UnmuteRoundsTheRememberedLevelHalvesToEven) {
  const std::pair<float, std::uint32_t> cases[] = {{30.5f, 30}, {31.5f, 32}, {30.4f, 30}};
  for (const auto& [remembered, written] : cases) {
    Rig r(0);
    // The muted state is set by hand because the remembered level here needs a fraction.
    r.form.state.mutedflag = -1;
    r.app.mute().mutedlevel = remembered;
    r.app.mute().unmute();
    EXPECT_EQ(r.writes(), (Writes{{0, 2}, {1, written}})) << remembered;
  }
}

TEST(Mute, ClosingWhileMutedPutsTheLevelBackAndAfterUnmuteLeavesItAlone) {
  Rig muted(30);
  muted.app.mute().onmute();
  muted.app.Form_Unload();
  // Muting ends at second 1 and the level returns at that same second, so closing adds no pause.
  EXPECT_EQ(muted.writes().back(), (std::pair<double, std::uint32_t>{1, 30}));

  Rig unmuted(30);
  unmuted.app.mute().onmute();
  unmuted.app.mute().unmute();
  const auto before = unmuted.writes().size();
  unmuted.app.Form_Unload();
  EXPECT_EQ(unmuted.writes().size(), before);
}

TEST(Mute, WithoutAMixerMutingStillTakesASecond) {
  Rig r(std::nullopt);
  r.app.mute().onmute();
  EXPECT_TRUE(r.writes().empty());
  EXPECT_EQ(r.fd.runtime.now(), 1);
  // With no mixer the level reads as 0, and that is what gets remembered.
  EXPECT_EQ(r.app.mute().mutedlevel, 0.0f);
}

}  // namespace
}  // namespace tavo
