// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The alert sound into a PulseAudio server of the test's own, heard on its sink's monitor. Without
// TAVO_TEST_PULSE the tests that need the server skip.
#include "platform/linux/sound/pulse_sound.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "private_pulse.h"
#include "sink_recording.h"
#include "test_folder.h"

namespace tavo {
namespace {

using test::SinkRecording;

constexpr double kHeard = SinkRecording::kChimeHeard;
constexpr double kSilent = SinkRecording::kSilent;

// How long a call takes, in seconds.
double timed(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int tavoClients() {
  const std::string out = test::run("pactl list clients").output;
  int count = 0;
  for (auto at = out.find("application.name = \"Tavo\""); at != std::string::npos;
       at = out.find("application.name = \"Tavo\"", at + 1))
    ++count;
  return count;
}

class PulseSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("TAVO_TEST_PULSE") == nullptr) return;
    server_ = std::make_unique<test::PrivatePulseServer>();
    if (!server_->start()) server_.reset();
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    if (std::getenv("TAVO_TEST_PULSE") == nullptr)
      GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
    ASSERT_TRUE(server_) << "pulseaudio did not start";
    ASSERT_TRUE(test::pactl("set-sink-volume tavo_mixer 100%"));
    ASSERT_TRUE(recording.started()) << "parec records the sink's monitor";
  }

  // The loudest 100 ms from `from` seconds to `to` seconds after the mark.
  double loudest(std::size_t mark, double from, double to) {
    return recording.loudest(mark + SinkRecording::seconds(from),
                             mark + SinkRecording::seconds(to));
  }

  static std::unique_ptr<test::PrivatePulseServer> server_;
  SinkRecording recording{"tavo_mixer"};
  PulseSound sound;
};

std::unique_ptr<test::PrivatePulseServer> PulseSoundTest::server_;

TEST_F(PulseSoundTest, EveryPlayIsHeardAndAStopOrASinglePlayEndsALoop) {
  EXPECT_EQ(tavoClients(), 0) << "nothing connects before the first play";
  for (int i = 0; i < 10; ++i) {
    const std::size_t mark = recording.mark();
    sound.play(TAVO_CHIME, false);
    EXPECT_GT(loudest(mark, 0, 1), kHeard) << "single play " << i + 1 << " is heard at once";
    EXPECT_LT(loudest(mark, 1.1, 1.4), kSilent) << "single play " << i + 1 << " ends by itself";
  }
  EXPECT_EQ(tavoClients(), 1) << "one connection for all plays";

  for (int i = 0; i < 3; ++i) {
    const std::size_t mark = recording.mark();
    sound.play(TAVO_CHIME, true);
    EXPECT_GT(loudest(mark, 0, 1), kHeard) << "loop " << i + 1 << " is heard at once";
    // A chime lasts 0.6 s: sound here is the loop come round again, twice.
    EXPECT_GT(loudest(mark, 1.6, 2.2), kHeard) << "loop " << i + 1 << " goes on";
    const std::size_t ended = recording.mark();
    const bool bySinglePlay = i == 2;  // the way the program ends its loops
    if (bySinglePlay)
      sound.play(TAVO_CHIME, false);
    else
      sound.stop();
    const double quietFrom = bySinglePlay ? 1.1 : 0.3;
    EXPECT_LT(loudest(ended, quietFrom, quietFrom + 1), kSilent)
        << "loop " << i + 1 << " ended by " << (bySinglePlay ? "a single play" : "stop");
  }
}

TEST_F(PulseSoundTest, MissingOrUnreadableFileIsSilentAndTheNextGoodOneIsHeard) {
  TestFolder folder;
  const std::string garbage = folder.path() + "/not-a-sound.wav";
  std::ofstream(garbage) << "RIFF this is no sound";
  for (const std::string& path : {folder.path() + "/missing.wav", garbage}) {
    const std::size_t mark = recording.mark();
    sound.play(path, true);
    EXPECT_LT(loudest(mark, 0, 1), kSilent) << path;
  }
  const std::size_t mark = recording.mark();
  sound.play(TAVO_CHIME, false);
  EXPECT_GT(loudest(mark, 0, 1), kHeard);
}

TEST_F(PulseSoundTest, AfterTheServerRestartsTheNextPlayConnectsAnew) {
  const std::size_t mark = recording.mark();
  sound.play(TAVO_CHIME, true);
  ASSERT_GT(loudest(mark, 0, 1), kHeard);
  server_->stop();  // while the loop plays
  ASSERT_TRUE(server_->start());
  ASSERT_TRUE(test::pactl("set-sink-volume tavo_mixer 100%"));
  SinkRecording again{"tavo_mixer"};
  ASSERT_TRUE(again.started());
  const std::size_t restarted = again.mark();
  sound.play(TAVO_CHIME, false);
  EXPECT_GT(again.loudest(restarted, restarted + SinkRecording::seconds(1)), kHeard);
}

// Plays while no server answers, and the player's end, all return at once. A call that waited for
// the server would wait at least until the player gives up a sound the server has not started, 3 s
// after its play; a second is far more than any delay of a loaded machine.
constexpr double kAtOnce = 1.0;

struct Unanswered {
  const char* name;
  bool listening;  // a socket that accepts and never answers; else no socket at all
};

void PrintTo(const Unanswered& u, std::ostream* out) { *out << u.name; }

class PulseSoundWithoutAnswer : public ::testing::TestWithParam<Unanswered> {};

TEST_P(PulseSoundWithoutAnswer, PlaysAndTheEndReturnAtOnce) {
  TestFolder folder;
  const std::string socketPath = folder.path() + "/native";
  const char* previous = std::getenv("PULSE_SERVER");
  const std::string restore = previous ? previous : "";
  setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
  int listener = -1;
  if (GetParam().listening) {
    listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 16), 0);
  }
  {
    auto hungSound = std::make_unique<PulseSound>();
    EXPECT_LT(timed([&] { hungSound->play(TAVO_CHIME, true); }), kAtOnce);
    if (listener >= 0) {
      pollfd connecting{listener, POLLIN, 0};
      EXPECT_EQ(poll(&connecting, 1, 3000), 1) << "the player is connecting";
    } else {
      // Nothing outside the player tells that its attempt has failed: it gets a moment to.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_LT(timed([&] { hungSound->play(TAVO_CHIME, false); }), kAtOnce);
    EXPECT_LT(timed([&] { hungSound->stop(); }), kAtOnce);
    EXPECT_LT(timed([&] { hungSound.reset(); }), kAtOnce) << "the window can close";
  }
  if (listener >= 0) close(listener);
  if (previous)
    setenv("PULSE_SERVER", restore.c_str(), 1);
  else
    unsetenv("PULSE_SERVER");
}

// A request left while the player is between looking for requests and waiting for events must
// still wake it: else a close that comes at that instant waits for ever.
TEST(PulseSoundRequests, ARequestAtAnyInstantWakesThePlayer) {
  TestFolder folder;
  const char* previous = std::getenv("PULSE_SERVER");
  const std::string restore = previous ? previous : "";
  setenv("PULSE_SERVER", ("unix:" + folder.path() + "/none").c_str(), 1);
  std::atomic<int> rounds{0};
  std::thread closer([&] {
    for (; rounds < 2000; ++rounds) {
      PulseSound sound;
      sound.play(TAVO_CHIME, rounds % 2 == 0);
      if (rounds % 3 == 0) sound.stop();
    }
  });
  if (!test::waitUntil([&] { return rounds >= 2000; }, std::chrono::seconds(60))) {
    ADD_FAILURE() << "a close waited for ever after " << rounds << " rounds";
    std::_Exit(1);  // the stuck thread cannot be joined
  }
  closer.join();
  if (previous)
    setenv("PULSE_SERVER", restore.c_str(), 1);
  else
    unsetenv("PULSE_SERVER");
}

INSTANTIATE_TEST_SUITE_P(Servers, PulseSoundWithoutAnswer,
                         ::testing::Values(Unanswered{"NoServer", false},
                                           Unanswered{"HungServer", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavo
