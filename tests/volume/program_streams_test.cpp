// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/program_streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/fake/fake_streams.h"
#include "platform/fake/virtual_runtime.h"

namespace tavo {
namespace {

constexpr std::int64_t kTask = 100;   // a program a call button started
constexpr std::int64_t kChild = 101;  // the process below it that plays
constexpr std::int64_t kOther = 300;  // a program of the user's own

ChannelVolumes both(std::uint32_t v) { return {v, v}; }

struct Record : StreamRecord {
  void streamsHeld(const std::vector<HeldStream>& held) override { rounds.push_back(held); }
  std::vector<std::vector<HeldStream>> rounds;
};

struct StreamsRig {
  StreamsRig() {
    fake.parents[kChild] = kTask;
    fake.parents[kTask] = 1;
    fake.parents[fake.ownPid] = 1;
    target = fake.open(kChild, 40000);
    other = fake.open(kOther, 50000);
    own = fake.open(fake.ownPid, 60000);
  }
  std::vector<std::uint32_t> writtenIds() const {
    std::vector<std::uint32_t> ids;
    for (const auto& w : fake.writes) ids.push_back(w.id);
    return ids;
  }
  VirtualRuntime runtime;
  FakeStreams fake{runtime};
  std::vector<std::int32_t> tasks{static_cast<std::int32_t>(kTask)};
  ProgramStreams streams{fake, [this] { return tasks; }};
  std::uint32_t target = 0, other = 0, own = 0;
};

TEST(ProgramStreams, LowersOnlyTheDrivenProgramsStreamsToAShareOfTheirOwnAndPutsThemBackExactly) {
  StreamsRig r;
  r.fake.setByUser(r.target, 40001);  // an odd value must come back as it was
  EXPECT_TRUE(r.streams.setLevel(5));
  EXPECT_EQ(r.fake.volumeOf(r.target), both(2000));
  EXPECT_TRUE(r.fake.watched());
  EXPECT_TRUE(r.streams.setLevel(100));
  EXPECT_EQ(r.fake.volumeOf(r.target), both(40001));
  EXPECT_EQ(r.fake.volumeOf(r.other), both(50000));
  EXPECT_EQ(r.fake.volumeOf(r.own), both(60000));
  EXPECT_EQ(r.writtenIds(), (std::vector<std::uint32_t>{r.target, r.target}));
  EXPECT_FALSE(r.streams.holding());
  EXPECT_FALSE(r.fake.watched());
}

TEST(ProgramStreams, ATaskAboveThisProgramOrNoTaskLowersNothing) {
  StreamsRig r;
  r.tasks = {1, 0};  // init, which this program runs below, and an empty target box
  EXPECT_TRUE(r.streams.setLevel(5));
  EXPECT_TRUE(r.fake.writes.empty());
}

TEST(ProgramStreams, AStreamOpenedDuringTheHoldIsLoweredAndOneThatWentIsForgotten) {
  StreamsRig r;
  r.streams.setLevel(5);
  const std::uint32_t next = r.fake.openWhileWatched(kChild, 30000);
  r.fake.close(r.target);
  r.runtime.runFor(1);
  EXPECT_EQ(r.fake.volumeOf(next), both(1500));
  ASSERT_EQ(r.streams.held().size(), 1u);
  r.streams.setLevel(100);
  EXPECT_EQ(r.fake.volumeOf(next), both(30000));
  EXPECT_EQ(r.writtenIds(), (std::vector<std::uint32_t>{r.target, next, next}));
}

TEST(ProgramStreams, TheNextStreamAServerStartedAtTheHeldLevelGoesBackToTheProgramsOwn) {
  // A server that remembers each program's last volume starts its next track there, whether the
  // same process plays it or a new one the program started.
  for (const std::int64_t player : {kChild, std::int64_t{102}}) {
    SCOPED_TRACE(player);
    StreamsRig r;
    r.fake.parents[102] = kTask;
    r.streams.setLevel(5);
    r.fake.close(r.target);
    const std::uint32_t next = r.fake.openWhileWatched(player, 2000);
    r.runtime.runFor(1);
    EXPECT_EQ(r.fake.volumeOf(next), both(2000));
    r.streams.setLevel(100);
    EXPECT_EQ(r.fake.volumeOf(next), both(40000));
  }
}

TEST(ProgramStreams, AUsersChangeDuringTheHoldIsKeptAndLeavesNothingOnRecord) {
  StreamsRig r;
  Record record;
  r.streams.keepRecord(&record);
  r.streams.setLevel(0);
  r.fake.setByUser(r.target, 20000);
  r.streams.setLevel(5);  // a ramp's next step leaves it alone too
  r.streams.setLevel(100);
  EXPECT_EQ(r.fake.volumeOf(r.target), both(20000));
  EXPECT_EQ(r.fake.writes.size(), 1u);
  EXPECT_FALSE(r.fake.watched());
  // The stream is no longer held: a record that still named it would outlive the hold.
  ASSERT_FALSE(record.rounds.empty());
  EXPECT_TRUE(record.rounds.back().empty());
}

TEST(ProgramStreams, AServerThatDidNotAnswerGetsTheStreamsBackOnceItAnswers) {
  StreamsRig r;
  r.streams.setLevel(5);
  r.fake.answering = false;
  EXPECT_FALSE(r.streams.setLevel(100));
  EXPECT_TRUE(r.streams.holding());
  r.fake.answer();
  r.runtime.runFor(1);
  EXPECT_EQ(r.fake.volumeOf(r.target), both(40000));
  EXPECT_FALSE(r.streams.holding());

  // A refused write is tried again at the next round, the stream named at either volume.
  r.streams.setLevel(5);
  r.fake.refuseWrites = 1;
  EXPECT_FALSE(r.streams.setLevel(100));
  EXPECT_TRUE(r.streams.setLevel(100));
  EXPECT_EQ(r.fake.volumeOf(r.target), both(40000));
}

TEST(ProgramStreams, TheRecordNamesEveryVolumeAStreamMayHaveAtEachWrite) {
  StreamsRig r;
  Record record;
  r.streams.keepRecord(&record);
  std::vector<bool> named;
  r.fake.aroundWrite = [&](std::size_t, bool) {
    const auto volume = r.fake.volumeOf(r.target);
    named.push_back(!record.rounds.empty() && record.rounds.back().size() == 1 &&
                    record.rounds.back()[0].names(*volume));
  };
  r.streams.setLevel(5);
  r.streams.setLevel(100);
  EXPECT_EQ(named, (std::vector<bool>{true, true, true, true}));
  ASSERT_FALSE(record.rounds.empty());
  EXPECT_TRUE(record.rounds.back().empty());
}

TEST(ProgramStreams, PutsBackWhatARecordLeftOnlyWhereTheSameProgramStillHoldsTheLevel) {
  StreamsRig r;
  r.streams.setLevel(5);
  const std::vector<HeldStream> left = r.streams.held();
  ASSERT_EQ(left.size(), 1u);

  struct Case {
    const char* what;
    std::function<void(StreamsRig&)> meanwhile;
    std::optional<ChannelVolumes> after;  // the target's volume after the put-back
    std::size_t unanswered;
  };
  const std::vector<Case> cases = {
      {"left at the held level", [](StreamsRig&) {}, both(40000), 0},
      {"changed by the user", [](StreamsRig& s) { s.fake.setByUser(s.target, 9000); }, both(9000),
       0},
      {"another process of the same number", [](StreamsRig& s) { s.fake.playing[0].started += 1; },
       both(2000), 0},
      {"no server answers", [](StreamsRig& s) { s.fake.answering = false; }, both(2000), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StreamsRig fresh;
    fresh.fake.setByUser(fresh.target, 2000);
    c.meanwhile(fresh);
    ProgramStreams next{fresh.fake, [] { return std::vector<std::int32_t>{}; }};
    EXPECT_EQ(next.putBack(left).size(), c.unanswered);
    fresh.fake.answering = true;
    EXPECT_EQ(fresh.fake.volumeOf(fresh.target), c.after);
  }
}

}  // namespace
}  // namespace tavo
