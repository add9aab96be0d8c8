// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program in a folder it shares with another session of the same user (logged in
// twice, a home on the network): each session has its own bus, and both the one sound server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "private_bus.h"
#include "program/program_rig.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;
using test::ProgramRig;

// A start in the second session leaves the first session's running dim, and its record, alone.
TEST(SharedFolder, ASecondSessionLeavesTheFirstSessionsRunningDimAlone) {
  if (std::getenv("TAVO_TEST_PULSE") == nullptr)
    GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
  ProgramRig first(TAVO_BINARY);
  if (const auto problem = first.problem()) FAIL() << *problem;
  const std::string firstBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_TRUE(test::setSinkPercent(70));
  first.settings("1", "5");
  ASSERT_TRUE(first.start({"XDG_SESSION_ID=1"}));
  ASSERT_EQ(first.tavo("--dim").status, 0);
  ASSERT_TRUE(test::waitUntil([] { return test::sinkPercent() == 5; }, 3s));
  const std::string record = test::readText(first.restoreRecord());
  EXPECT_NE(record.find("session 1"), std::string::npos) << record;

  test::PrivateSessionBus secondBus;
  ASSERT_TRUE(secondBus.started());
  const pid_t second = ::fork();
  if (second == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_SESSION_ID", "2", 1);
    ::execl(first.program().c_str(), first.program().c_str(), nullptr);
    ::_exit(127);
  }
  // Up with its mixer open: its start has looked at the record.
  const bool up = test::waitUntil([&] {
    const test::CommandResult r = first.tavo("--status");
    return r.status == 0 && r.output.find("mixer:") == std::string::npos;
  });
  ::kill(second, SIGTERM);
  ::waitpid(second, nullptr, 0);
  ASSERT_TRUE(up) << "the second session's Tavo did not come up";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", firstBus.c_str(), 1);

  EXPECT_EQ(test::sinkPercent(), 5);
  EXPECT_EQ(test::readText(first.restoreRecord()), record);
  EXPECT_EQ(first.tavo("--status").output.rfind("dim AD vol: running", 0), 0u);
  ASSERT_EQ(first.tavo("--stop").status, 0);
  EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 70; }, 3s));
  EXPECT_TRUE(test::waitUntil([&] { return !std::filesystem::exists(first.restoreRecord()); }, 3s));
}

}  // namespace
}  // namespace tavo
