// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The volume features pressed in the real window move the real sink of a private sound server.
#include <gtest/gtest.h>

#include <QPushButton>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/linux/sound/alsa_mixer.h"
#include "private_pulse.h"
#include "ui/real_window.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;

constexpr long kRawPerPercent = 655;  // the sink's 0..65536 range, written in steps of 655

// Samples the sink's volume from a thread of its own: the dim runs inside the click handler.
// `changed` hears each new level, on the sampler's thread.
class SinkRecorder {
 public:
  explicit SinkRecorder(std::function<void(long)> changed = {})
      : changed_(std::move(changed)), thread_([this] {
          while (!stop_) {
            if (auto v = test::sinkVolume()) {
              std::unique_lock lock(mutex_);
              if (samples_.empty() || samples_.back() != *v) {
                samples_.push_back(*v);
                lock.unlock();
                if (changed_) changed_(*v);
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  ~SinkRecorder() { stopNow(); }
  std::vector<long> stopNow() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return samples_;
  }
  // The level sampled last, once the sampler has seen one.
  std::optional<long> latest() {
    std::lock_guard lock(mutex_);
    if (samples_.empty()) return std::nullopt;
    return samples_.back();
  }

 private:
  std::function<void(long)> changed_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<long> samples_;
  std::thread thread_;
};

class VolumeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TAVO_TEST_PULSE") == nullptr)
      GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(
        test::pactl("set-sink-volume @DEFAULT_SINK@ " + std::to_string(40 * kRawPerPercent)));
    real = std::make_unique<test::RealWindow>(mixer);
  }

  test::PrivatePulseServer server;  // outlives the mixer
  AlsaMixer mixer;
  std::unique_ptr<test::RealWindow> real;
};

TEST_F(VolumeWindowTest, DimAdVolTakesTheSinkToTheDimLevelAndBack) {
  real->form.Text1_0.text = "0.05";  // three seconds
  real->form.Text1_3.text = "5";
  SinkRecorder recorder;
  test::clickWidget(real->widget("Command2"));
  // The dim runs inside the click's handler; it is over when the busy lock opens the launchers.
  ASSERT_TRUE(test::waitUntil([&] { return real->form.Command3.enabled; }, 15s));
  EXPECT_TRUE(test::waitUntil([&] { return recorder.latest() == 40 * kRawPerPercent; }))
      << "the sampler sees the level back at 40 %";
  const std::vector<long> seen = recorder.stopNow();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 5 * kRawPerPercent), seen.end())
      << "the sink went to 5 %";
  EXPECT_EQ(seen.back(), 40 * kRawPerPercent) << "and back to 40 %";
}

TEST_F(VolumeWindowTest, ToggleDimShortcutDimsAndRestores) {
  real->form.Text1_3.text = "10";
  test::pressCtrl('d');
  EXPECT_TRUE(test::waitUntil([] { return test::sinkVolume() == 10 * kRawPerPercent; }));
  test::pressCtrl('d');
  EXPECT_TRUE(test::waitUntil([] { return test::sinkVolume() == 40 * kRawPerPercent; }));
}

TEST_F(VolumeWindowTest, ClosingDuringADimRestoresTheLevel) {
  real->form.Text1_0.text = "5";
  std::atomic<bool> closed{false};
  // Once the sink is dimmed. The dim runs inside the click's handler, so the close has to come
  // from the event loop.
  SinkRecorder recorder([&](long level) {
    if (level == 5 * kRawPerPercent && !closed.exchange(true))
      QMetaObject::invokeMethod(
          qApp, [&] { test::closeViaWindowManager(&real->window); }, Qt::QueuedConnection);
  });
  test::clickWidget(real->widget("Command2"));
  ASSERT_TRUE(test::waitUntil([&] { return real->form.unloaded(); }, 10s));
  EXPECT_TRUE(test::waitUntil([&] { return recorder.latest() == 40 * kRawPerPercent; }))
      << "the sampler sees the level back at 40 %";
  const std::vector<long> seen = recorder.stopNow();
  EXPECT_NE(std::find(seen.begin(), seen.end(), 5 * kRawPerPercent), seen.end())
      << "the sink was dimmed";
  EXPECT_EQ(seen.back(), 40 * kRawPerPercent) << "and is back at 40 % after the close";
}

}  // namespace
}  // namespace tavo
