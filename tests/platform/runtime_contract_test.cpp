// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window timers behave alike on the Qt event loop and in virtual time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/virtual_runtime.h"
#include "platform/qt/qt_runtime.h"
#include "window/window_timer.h"

namespace tavo {
namespace {

// Runs the top-level event loop of one runtime for a while.
struct Harness {
  virtual ~Harness() = default;
  virtual Runtime& runtime() = 0;
  virtual void runFor(double seconds) = 0;
  // Something the user does, pending from now on.
  virtual void userActs(std::function<void()> action) = 0;
};

struct VirtualHarness : Harness {
  VirtualRuntime rt;
  Runtime& runtime() override { return rt; }
  void runFor(double seconds) override { rt.runFor(seconds); }
  void userActs(std::function<void()> action) override { rt.at(0, std::move(action)); }
};

struct QtHarness : Harness {
  QtRuntime rt;
  Runtime& runtime() override { return rt; }
  void runFor(double seconds) override {
    QElapsedTimer clock;
    clock.start();
    const auto ms = static_cast<qint64>(seconds * 1000);
    while (clock.elapsed() < ms)
      rt.waitForEvents(static_cast<double>(ms - clock.elapsed()) / 1000.0);
  }
  // An event posted to the application, as a click arrives.
  void userActs(std::function<void()> action) override {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                              Qt::QueuedConnection);
  }
};

using Factory = std::unique_ptr<Harness> (*)();
class RuntimeContract : public ::testing::TestWithParam<Factory> {
 protected:
  std::unique_ptr<Harness> h = GetParam()();
};

// Intervals are long enough that a loaded machine keeps the Qt runs in order.
constexpr int kInterval = 400;

TEST_P(RuntimeContract, EnablingARunningTimerLeavesItRunning) {
  WindowTimer timer(h->runtime(), kInterval);
  int ticks = 0;
  timer.onTick = [&] { ++ticks; };
  timer.setEnabled(true);
  h->runFor(0.2);
  timer.setEnabled(true);
  h->runFor(0.4);  // 0.6 s in: the first tick, at 0.4 s, has come
  EXPECT_EQ(ticks, 1);
}

TEST_P(RuntimeContract, DisablingAndEnablingRestartsTheInterval) {
  WindowTimer timer(h->runtime(), kInterval);
  int ticks = 0;
  timer.onTick = [&] { ++ticks; };
  timer.setEnabled(true);
  h->runFor(0.2);
  timer.setEnabled(false);
  timer.setEnabled(true);
  h->runFor(0.3);  // 0.5 s in: the restarted interval ends at 0.6 s
  EXPECT_EQ(ticks, 0);
  h->runFor(0.25);
  EXPECT_EQ(ticks, 1);
}

TEST_P(RuntimeContract, ATimerNeverFiresInsideItsOwnTickButOthersDo) {
  WindowTimer slow(h->runtime(), kInterval);
  WindowTimer fast(h->runtime(), 100);
  int depth = 0, deepest = 0, slowTicks = 0, fastTicksInside = 0;
  bool inside = false;
  slow.onTick = [&] {
    ++slowTicks;
    deepest = std::max(deepest, ++depth);
    if (slowTicks == 1) {
      inside = true;
      h->runFor(1.0);  // a pumping wait longer than two intervals
      inside = false;
    }
    --depth;
  };
  fast.onTick = [&] { fastTicksInside += inside ? 1 : 0; };
  slow.setEnabled(true);
  fast.setEnabled(true);
  h->runFor(0.5);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(fastTicksInside, 5);
}

TEST_P(RuntimeContract, PumpingUserInputHandlesItAndHoldsTheTicksThatFellDueTillTheEventLoop) {
  WindowTimer timer(h->runtime(), 100);
  WindowTimer stoppedByInput(h->runtime(), 100);
  std::vector<std::string> order;
  timer.onTick = [&] {
    order.push_back("tick");
    timer.setEnabled(false);
  };
  stoppedByInput.onTick = [&] { order.push_back("stopped tick"); };
  timer.setEnabled(true);
  stoppedByInput.setEnabled(true);
  h->runtime().sleep(150);  // both fall due while the thread is blocked
  h->userActs([&] {
    order.push_back("input");
    stoppedByInput.setEnabled(false);
  });
  h->runtime().pumpUserInput();
  EXPECT_EQ(order, (std::vector<std::string>{"input"}));
  h->runFor(0.05);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "tick"}));
}

INSTANTIATE_TEST_SUITE_P(
    Runtimes, RuntimeContract,
    ::testing::Values(
        +[]() -> std::unique_ptr<Harness> { return std::make_unique<VirtualHarness>(); },
        +[]() -> std::unique_ptr<Harness> { return std::make_unique<QtHarness>(); }),
    [](const auto& info) { return info.index == 0 ? "Virtual" : "Qt"; });

}  // namespace
}  // namespace tavo
