// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program killed at each of its mixer writes in turn, just before and just after it,
// through the fault point of its test build; the next start of the real program must leave the
// speakers at the level from before the hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program/program_rig.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;
using test::ProgramRig;

struct Scenario {
  const char* name;
  long user;               // the level before the scenario
  const char* dimMinutes;  // "dim ad [min]"
  const char* level;       // "to level [%]"
  std::function<void(ProgramRig&)> drive;
  long levelAtTheEnd;  // what the scenario itself leaves
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class KillAtEachWrite : public ::testing::TestWithParam<Scenario> {};

TEST_P(KillAtEachWrite, TheNextStartLeavesTheLevelFromBeforeTheHold) {
  if (std::getenv("TAVO_TEST_PULSE") == nullptr)
    GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
  const Scenario& s = GetParam();
  ProgramRig killed(TAVO_KILL_BINARY);
  if (const auto problem = killed.problem()) FAIL() << *problem;
  const std::string restart = killed.folder() + "/tavo-restart";
  copyProgram(TAVO_BINARY, restart);

  struct Round {
    int at;
    bool afterIt;
    std::optional<long> leftByKill, afterRestart;
  };
  std::vector<Round> rounds;
  int writes = 0;
  for (int at = 1; writes == 0; ++at) {
    for (const char* when : {"before", "after"}) {
      const std::string point = std::to_string(at) + " " + when;
      SCOPED_TRACE("killed " + std::string(when) + " write " + std::to_string(at));
      ASSERT_TRUE(test::setSinkPercent(s.user));
      std::filesystem::remove(killed.restoreRecord());
      killed.settings(s.dimMinutes, s.level);
      ASSERT_TRUE(killed.start({"TAVO_KILL_AT_WRITE=" + point}));
      s.drive(killed);
      const pid_t program = killed.pid();
      const std::optional<int> end = killed.waitForEnd(10s);
      if (!end) {
        // Fewer writes than `at`: every one has been killed at.
        killed.killHard();
        writes = at - 1;
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(*end) && WTERMSIG(*end) == SIGKILL) << "ended otherwise";
      const std::optional<long> left = test::sinkPercentLeftBy(program);

      // The real program, started from the same folder.
      const bool ready = killed.start({}, restart);
      const std::optional<long> after = killed.killHardAndReadSink();
      ASSERT_TRUE(ready) << "the restart did not come up";
      rounds.push_back({at, std::string(when) == "after", left, after});
    }
  }
  ASSERT_GE(writes, 2);
  for (const Round& r : rounds) {
    // Only a kill after the last write finds nothing held, and the scenario's own level.
    const long expected = r.at == writes && r.afterIt ? s.levelAtTheEnd : s.user;
    EXPECT_EQ(r.afterRestart, expected)
        << "killed " << (r.afterIt ? "after" : "before") << " write " << r.at << " of " << writes
        << ", which left " << r.leftByKill.value_or(-1) << " %";
  }
  std::printf("%s: killed at each of %d writes, before and after: %zu rounds\n", s.name, writes,
              rounds.size());
}

void waitForSink(long percent) {
  test::waitUntil([&] { return test::sinkPercent() == percent; }, 3s);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, KillAtEachWrite,
    ::testing::Values(
        // Down through 2 % to 0 and back up through 2 %: four writes, the last puts 40 back.
        Scenario{"ad-break dim to 0", 40, "0.02", "0", [](ProgramRig& p) { p.tavo("--dim"); }, 40},
        // The cycle dims 50 to 5, an ad-break dim inside it keeps 5 to put back, the cycle goes
        // off (50), and the dim ends at 5: from the cycle's end on, nothing is to be put back.
        Scenario{"dim cycle off during an ad-break dim", 50, "0.05", "5",
                 [](ProgramRig& p) {
                   p.tavo("--toggle-dim");
                   waitForSink(5);
                   p.tavo("--dim");
                   test::waitUntil(
                       [&] {
                         return p.tavo("--status").output.find("dim AD vol: running") !=
                                std::string::npos;
                       },
                       3s);
                   p.tavo("--toggle-dim");
                 },
                 5}));

// Between the writes: the cycle has given the user's level back while the ad-break dim inside it
// still runs with 5 as its level to put back. The speakers are at the user's level: a start
// after a kill must not turn them down.
TEST(KillBetweenWrites, AStartAfterTheCycleGaveTheLevelBackLeavesIt) {
  if (std::getenv("TAVO_TEST_PULSE") == nullptr)
    GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
  ProgramRig tavo(TAVO_BINARY);
  if (const auto problem = tavo.problem()) FAIL() << *problem;
  ASSERT_TRUE(test::setSinkPercent(50));
  tavo.settings("0.1", "5");
  ASSERT_TRUE(tavo.start());
  ASSERT_EQ(tavo.tavo("--toggle-dim").status, 0);
  waitForSink(5);
  ASSERT_EQ(tavo.tavo("--dim").status, 0);
  ASSERT_EQ(tavo.tavo("--toggle-dim").status, 0);
  ASSERT_TRUE(test::waitUntil([] { return test::sinkPercent() == 50; }, 3s));
  // Once the level is back there is nothing to put back: the record goes.
  ASSERT_TRUE(test::waitUntil([&] { return !std::filesystem::exists(tavo.restoreRecord()); }, 3s));
  tavo.killHard();

  ASSERT_TRUE(tavo.start());
  EXPECT_EQ(tavo.killHardAndReadSink(), 50);
  EXPECT_FALSE(std::filesystem::exists(tavo.restoreRecord()));
}

// The test build shows the sink's volume as a master control of range 0..153, where a percent
// stands for more than one value: at 135 (88 %) a kill during a dim is followed by a start that
// puts back 135, and a record of an older version asking for 96 %, below what the master reads,
// changes nothing.
TEST(KillOnAnOddRange, TheNextStartPutsBackTheValueReadAndNeverLess) {
  if (std::getenv("TAVO_TEST_PULSE") == nullptr)
    GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
  ProgramRig tavo(TAVO_KILL_BINARY);
  if (const auto problem = tavo.problem()) FAIL() << *problem;
  const std::vector<std::string> oddRange = {"TAVO_TEST_MASTER_MAXIMUM=153"};
  constexpr long kUsersLevel = 57826;  // 135 of 153, in the sink's own 0..65536
  ASSERT_TRUE(test::pactl("set-sink-volume @DEFAULT_SINK@ " + std::to_string(kUsersLevel)));
  tavo.settings("1", "5");
  ASSERT_TRUE(tavo.start(oddRange));
  ASSERT_EQ(tavo.tavo("--dim").status, 0);
  ASSERT_TRUE(test::waitUntil([] { return test::sinkVolume() == 3427; }, 3s))  // 8 of 153: 5 %
      << test::sinkVolume().value_or(-1);
  ASSERT_TRUE(tavo.killHardAndReadSink());
  ASSERT_TRUE(tavo.start(oddRange));
  EXPECT_EQ(test::sinkVolume(), kUsersLevel);
  EXPECT_FALSE(std::filesystem::exists(tavo.restoreRecord()));
  tavo.killHard();

  ASSERT_TRUE(test::pactl("set-sink-volume @DEFAULT_SINK@ " + std::to_string(kUsersLevel)));
  // An older version's record, without the value read: 96 % of the range, 147 of 153.
  std::ofstream(tavo.restoreRecord(), std::ios::binary) << "put back 96\nwritten 88\n";
  ASSERT_TRUE(tavo.start(oddRange));
  EXPECT_EQ(tavo.killHardAndReadSink(), std::optional<long>(96)) << "in percent of 65536";
  EXPECT_EQ(test::sinkVolume(), 62966);
  EXPECT_FALSE(std::filesystem::exists(tavo.restoreRecord()));
}

}  // namespace
}  // namespace tavo
