// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The ALSA mixer against a real PulseAudio server with a null sink, observed with pactl. The test
// command sets TAVO_TEST_PULSE where PulseAudio may run; without it these tests skip. Each test
// starts a server of its own, so that tests running side by side do not share a sink and one test
// can restart its server.
#include "platform/linux/sound/alsa_mixer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "private_pulse.h"
#include "stalled_sound_server.h"
#include "volume/module2.h"
#include "window/module1.h"
#include "window/shared_state.h"

extern char** environ;

namespace tavo {
namespace {

using namespace std::chrono_literals;
using namespace tavo::test;

constexpr int kMasterVolume = 0;
constexpr int kMasterMute = 7;

// Reads until `expected` comes or two seconds pass: another program's change reaches this
// process as an event shortly after pactl returns.
int readUntil(Module2& m2, int slot, int expected) {
  int value = m2.getvol(slot);
  waitUntil([&] { return (value = m2.getvol(slot)) == expected; }, 2s);
  return value;
}

class AlsaMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TAVO_TEST_PULSE") == nullptr)
      GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
    ASSERT_TRUE(server.start()) << "pulseaudio did not start:\n" << server.log();
    ASSERT_TRUE(m2.mixopen(0));
  }

  PrivatePulseServer server;  // outlives the mixer
  FakeDesktop fd;
  SharedState state;
  Module1 m1{fd.runtime, fd.system, state, [] { return false; }};
  AlsaMixer mixer;
  Module2 m2{mixer, m1};
};

TEST_F(AlsaMixerTest, DefaultDeviceOffersTheSinkVolumeAndMute) {
  const auto& table = m2.mixcontrols();
  EXPECT_NE(table[kMasterVolume].controlId, 0u);
  EXPECT_EQ(table[kMasterVolume].minimum, 0);
  EXPECT_EQ(table[kMasterVolume].maximum, 65536);
  EXPECT_NE(table[kMasterMute].controlId, 0u);
  EXPECT_EQ(table[kMasterMute].maximum, 1);
  EXPECT_EQ(m2.getvol(kMasterVolume), 100);
  EXPECT_EQ(m2.getvol(kMasterMute), 0);
}

TEST_F(AlsaMixerTest, PercentWrittenIsTheSinkVolume) {
  struct Case {
    int percent;
    long raw;
  };
  const Case cases[] = {{50, 32750}, {2, 1310}, {100, 65500}, {0, 0}, {150, 65536}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_TRUE(m2.setvol(kMasterVolume, c.percent));
    EXPECT_EQ(sinkVolume(), c.raw);
  }
}

TEST_F(AlsaMixerTest, DefaultOpenedAheadOnAHelperThreadIsTheSameDevice) {
  AlsaMixer ahead;
  bool ready = false;
  ahead.beginOpening(0, [&] { ready = true; });
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!ready && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  ASSERT_TRUE(ready) << "the opening never told it was done";
  Module2 early{ahead, m1};
  ASSERT_TRUE(early.mixopen(0));
  ASSERT_TRUE(pactl("set-sink-volume @DEFAULT_SINK@ 19650"));
  EXPECT_EQ(readUntil(early, kMasterVolume, 30), 30);
  EXPECT_TRUE(early.setvol(kMasterVolume, 60));
  EXPECT_EQ(sinkVolume(), 39300);
}

// A server that takes the connection and never answers holds up neither the caller nor the end
// of the mixer; an open asked for meanwhile fails at once instead of waiting.
TEST(AlsaMixerStalled, OpeningAgainstAHungServerBlocksNothing) {
  StalledSoundServer hung;
  ASSERT_TRUE(hung.listening());
  bool ready = false;
  const auto began = std::chrono::steady_clock::now();
  {
    AlsaMixer mixer;
    mixer.beginOpening(0, [&] { ready = true; });
    // The connection is still under way: neither call waited for the server.
    EXPECT_EQ(mixer.open(0), -EAGAIN);
    const auto until = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < until)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  EXPECT_FALSE(ready) << "the hung server answered";
  // The sound library gives up on the server after 30 s: an end of the mixer that waited for the
  // opening would take that long.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s) << "something waited for it";
}

TEST_F(AlsaMixerTest, ReadsWhatAnotherProgramSet) {
  struct Case {
    const char* level;
    int percent;
  };
  // The last has left and right apart: the level read is their mean.
  const Case cases[] = {{"13107", 20}, {"52429", 80}, {"0", 0}, {"32768", 50}, {"13107 52429", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(pactl(std::string("set-sink-volume @DEFAULT_SINK@ ") + c.level));
    EXPECT_EQ(readUntil(m2, kMasterVolume, c.percent), c.percent);
  }
}

TEST_F(AlsaMixerTest, WriteAfterAnotherProgramsChangeIsNotLost) {
  ASSERT_TRUE(m2.setvol(kMasterVolume, 50));
  ASSERT_EQ(m2.getvol(kMasterVolume), 50) << "whatever the write itself told is taken in";
  ASSERT_TRUE(pactl("set-sink-volume @DEFAULT_SINK@ 13107"));
  // No read in between: the write itself must take the change in, or it is skipped as unchanged.
  ASSERT_TRUE(mixer.waitForChange(1500)) << "the change never reached this mixer";
  EXPECT_TRUE(m2.setvol(kMasterVolume, 50));
  EXPECT_EQ(sinkVolume(), 32750);
}

TEST_F(AlsaMixerTest, MuteIsTheSinkMute) {
  EXPECT_TRUE(m2.setvol(kMasterMute, 1));
  EXPECT_EQ(sinkMuted(), true);
  EXPECT_TRUE(m2.setvol(kMasterMute, 0));
  EXPECT_EQ(sinkMuted(), false);
  ASSERT_TRUE(pactl("set-sink-mute @DEFAULT_SINK@ 1"));
  EXPECT_EQ(readUntil(m2, kMasterMute, 1), 1);
}

TEST_F(AlsaMixerTest, ClosedMixerNeitherReadsNorWrites) {
  ASSERT_TRUE(m2.setvol(kMasterVolume, 50));
  m2.mixclose();
  EXPECT_EQ(m2.getvol(kMasterVolume), 0);
  EXPECT_FALSE(m2.setvol(kMasterVolume, 20));
  std::uint32_t raw = 0;
  EXPECT_NE(mixer.getValue(m2.mixcontrols()[kMasterVolume].controlId, raw), 0);
  EXPECT_EQ(sinkVolume(), 32750);
}

TEST_F(AlsaMixerTest, RestartedSoundServerIsReachedAgainWithoutReopeningByHand) {
  ASSERT_TRUE(m2.setvol(kMasterVolume, 50));
  ASSERT_EQ(sinkVolume(), 32750);

  server.stop();
  EXPECT_FALSE(m2.setvol(kMasterVolume, 30));
  EXPECT_EQ(m2.getvol(kMasterVolume), 0);

  ASSERT_TRUE(server.start()) << server.log();
  ASSERT_EQ(sinkVolume(), 65536);  // a fresh server: nothing carried over
  EXPECT_TRUE(m2.setvol(kMasterVolume, 20));
  EXPECT_EQ(sinkVolume(), 13100);
  EXPECT_EQ(m2.getvol(kMasterVolume), 20);

  // Restarted while nothing was called: the first read finds the device gone and reopens it.
  server.stop();
  ASSERT_TRUE(server.start()) << server.log();
  ASSERT_TRUE(pactl("set-sink-volume @DEFAULT_SINK@ 52429"));
  EXPECT_EQ(m2.getvol(kMasterVolume), 80);
}

// A sound server that ends while the mixer is open: the first call that finds it gone and cannot
// reach it again tells the loss handler, through the event loop, and only that call; a new
// opening has it told again.
TEST_F(AlsaMixerTest, ASoundServerThatEndsIsToldToTheLossHandlerOnce) {
  int told = 0;
  mixer.setLossHandler([&] { ++told; });
  ASSERT_TRUE(m2.setvol(kMasterVolume, 50));
  ASSERT_TRUE(postedEventsHandled());
  EXPECT_EQ(told, 0) << "a server that answers";

  server.stop();
  EXPECT_FALSE(m2.setvol(kMasterVolume, 30));
  EXPECT_EQ(m2.readvol(kMasterVolume), std::nullopt);
  ASSERT_TRUE(postedEventsHandled());
  EXPECT_EQ(told, 1);

  ASSERT_TRUE(server.start()) << server.log();
  bool ready = false;
  mixer.beginOpening(0, [&] { ready = true; });
  ASSERT_TRUE(waitUntil([&] { return ready; }));
  ASSERT_TRUE(m2.mixopen(0));
  EXPECT_TRUE(m2.setvol(kMasterVolume, 20));
  server.stop();
  EXPECT_FALSE(m2.setvol(kMasterVolume, 30));
  ASSERT_TRUE(postedEventsHandled());
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace tavo
