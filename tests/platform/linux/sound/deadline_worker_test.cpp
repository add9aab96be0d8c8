// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The worker that keeps a call which never returns off the caller's thread.
#include "platform/linux/sound/deadline_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace tavo {
namespace {

using namespace std::chrono_literals;

// A job held past its deadline fails its caller in time, refuses later calls at once without
// running them, and runs on to its end; a posted job waits behind it; then calls run again.
TEST(DeadlineWorker, AJobPastItsDeadlineHoldsUpOnlyTheWorker) {
  DeadlineWorker worker;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto ran = std::make_shared<std::atomic<int>>(0);

  // Held until released, or for 30 s: a run that waited for the job instead of its deadline sees
  // it end.
  EXPECT_FALSE(worker.run([released, ran] { released.wait_for(30s), ++*ran; }, 100ms));
  EXPECT_EQ(ran->load(), 0) << "returned while the job still ran";
  EXPECT_TRUE(worker.overdue());
  EXPECT_FALSE(worker.run([ran] { *ran += 100; }, 1s)) << "refused while the late one runs";

  std::promise<int> posted;
  worker.post([ran, &posted] { posted.set_value(ran->load()); });
  release.set_value();
  EXPECT_EQ(posted.get_future().get(), 1) << "the posted job ran after the late one only";

  EXPECT_TRUE(worker.run([ran] { *ran += 10; }, 2s));
  EXPECT_EQ(ran->load(), 11);
  EXPECT_FALSE(worker.overdue());
}

}  // namespace
}  // namespace tavo
