// The alert sound through Qt Multimedia into a PulseAudio server of the test's own, observed with
// pactl. Without TAVO_TEST_PULSE these tests skip.
#include "platform/linux/qt_sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "private_pulse.h"
#include "test_folder.h"

namespace tavo {
namespace {

using test::run;

// Sink inputs of the server: (count, how many of them are corked).
struct Streams {
  int count = 0;
  int corked = 0;
};

Streams streams() {
  Streams s;
  const std::string out = run("pactl list sink-inputs").output;
  for (std::size_t at = out.find("Sink Input #"); at != std::string::npos;
       at = out.find("Sink Input #", at + 1))
    ++s.count;
  for (std::size_t at = out.find("Corked: yes"); at != std::string::npos;
       at = out.find("Corked: yes", at + 1))
    ++s.corked;
  return s;
}

// Runs Qt's events for `seconds`, or until `done` holds; returns `done()`.
bool runEvents(
    double seconds, const std::function<bool()>& done = [] { return false; }) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return done();
}

// How long a call takes, in seconds.
double timed(const std::function<void()>& call) {
  QElapsedTimer clock;
  clock.start();
  call();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

class QtSoundTest : public ::testing::Test {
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
  }

  static std::unique_ptr<test::PrivatePulseServer> server_;
  QtSound sound;
};

std::unique_ptr<test::PrivatePulseServer> QtSoundTest::server_;

TEST_F(QtSoundTest, ALoopPlaysOnUntilASinglePlayReplacesItAndEnds) {
  EXPECT_LT(timed([&] { sound.play(TAVO_CHIME, true); }), 0.5) << "returns at once";
  ASSERT_TRUE(runEvents(3, [] { return streams().count == 1; })) << "a stream appears";
  // Well past the end of one chime and of its single play.
  runEvents(4);
  EXPECT_EQ(streams().count, 1);
  EXPECT_EQ(streams().corked, 0) << "still playing";

  EXPECT_LT(timed([&] { sound.play(TAVO_CHIME, false); }), 0.5);
  int most = 0;
  const bool ended = runEvents(6, [&] {
    const int now = streams().count;
    most = std::max(most, now);
    return now == 0;
  });
  EXPECT_TRUE(ended) << "the single play ends, and the loop with it";
  EXPECT_LE(most, 1) << "the new play replaced the loop";
}

TEST_F(QtSoundTest, MissingOrUnreadableFileIsSilent) {
  TestFolder folder;
  const std::string garbage = folder.path() + "/not-a-sound.wav";
  std::ofstream(garbage) << "this is no sound";
  for (const std::string& path : {folder.path() + "/missing.wav", garbage}) {
    EXPECT_LT(timed([&] { sound.play(path, true); }), 0.5) << path;
    runEvents(1.5);
    EXPECT_EQ(streams().count, 0) << path;
  }
  // The player is still good for a real sound afterwards.
  sound.play(TAVO_CHIME, false);
  EXPECT_TRUE(runEvents(3, [] { return streams().count == 1; }));
}

// A desktop without a sound server: plays return at once and nothing fails.
TEST(QtSoundWithoutServer, PlaysReturnAtOnce) {
  TestFolder folder;
  setenv("PULSE_SERVER", ("unix:" + folder.path() + "/no-server").c_str(), 1);
  QtSound sound;
  EXPECT_LT(timed([&] { sound.play(TAVO_CHIME, true); }), 1.0);
  runEvents(0.5);
  EXPECT_LT(timed([&] { sound.play(TAVO_CHIME, false); }), 1.0);
  runEvents(0.5);
}

}  // namespace
}  // namespace tavo
