// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/crash_restore.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"

namespace tavo {
namespace {

// Checks that streams lowered by one run of the program get their old volume back from a later
// run, by way of a record on disk. A ProgramRun plays one process: setLevel() writes the streams'
// volumes while StreamRestore keeps the record in the folder. A later start is a second ProgramRun
// with another pid that is handed the first one's streams and record and then calls recover().
// Within a run, recover() comes before the first setLevel(). The last test checks the record's
// text format by itself.
constexpr std::int64_t kTask = 100, kPlayer = 101, kOther = 300;

// A file that does not exist reads as an empty string, which the tests take to mean that there is
// no record.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One run of the program: its sound server, its streams held and their record in `folder`.
struct ProgramRun {
  ProgramRun(const std::string& folder, std::int64_t pid) {
    fd.system.folder = folder;
    fd.system.process.pid = pid;
    fd.streams.ownPid = pid;
    // Each pair is a process and its parent. The player is a child of the task, so its streams
    // belong to the driven program; kOther has no such parent and must be left alone.
    fd.streams.parents = {{kPlayer, kTask}, {kTask, 1}, {pid, 1}};
  }
  // The desktop is declared first, so it is built before the two objects that refer to it and
  // outlives them. Folder and pid are filled in only after all three are built.
  FakeDesktop fd;
  ProgramStreams streams{fd.streams, [] { return std::vector<std::int32_t>{kTask}; }};
  StreamRestore record{streams, fd.system};
};

TEST(StreamRestore, AKillAtAnyWriteLeavesARecordTheNextStartGivesEveryStreamBackBy) {
  // Two streams of the player, so that a kill can fall between the writes of one round.
  std::size_t writes = 0;
  {
    // A first run without a kill counts the writes: four levels times two streams make 8. The
    // loops below then try a kill before and after each of them, 16 in all.
    TestFolder folder;
    ProgramRun run(folder.path(), 4242);
    run.fd.streams.open(kPlayer, 40000);
    run.fd.streams.open(kPlayer, 30000);
    run.record.recover();
    for (int level : {2, 0, 2, 100}) run.streams.setLevel(level);
    writes = run.fd.streams.writes.size();
    ASSERT_EQ(writes, 8u);
  }
  for (std::size_t at = 0; at < writes; ++at) {
    for (bool done : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "killed " << (done ? "after" : "before") << " write " << at);
      TestFolder folder;
      std::vector<PlaybackStream> left;
      std::string onDisk;
      {
        ProgramRun run(folder.path(), 4242);
        const std::uint32_t first = run.fd.streams.open(kPlayer, 40000);
        run.fd.streams.open(kPlayer, 30000);
        const std::uint32_t other = run.fd.streams.open(kOther, 50000);
        run.record.recover();
        // Nothing is really killed. The hook copies the streams and the record at the chosen
        // instant, and the run goes on to its end without touching the copies.
        run.fd.streams.aroundWrite = [&](std::size_t index, bool after) {
          if (index != at || after != done) return;
          left = run.fd.streams.playing;
          onDisk = readAll(run.record.path());
        };
        for (int level : {2, 0, 2, 100}) run.streams.setLevel(level);
        // Shows that the hook was reached; without a copy the checks after the restart would have
        // no streams to look at.
        ASSERT_FALSE(left.empty());
        // Level 100 gives the uninterrupted run its own volume back as well.
        EXPECT_EQ(run.fd.streams.volumeOf(first), (ChannelVolumes{40000, 40000}));
        EXPECT_EQ(run.fd.streams.volumeOf(other), (ChannelVolumes{50000, 50000}));
      }
      // The run died there: its record and the server's streams as they were at that instant.
      TestFolder next;
      // The file is made only if there was a record at that instant. The temporary stream closes
      // at the end of the statement, so the text is on disk before recover() reads it.
      if (!onDisk.empty()) std::ofstream(next.path() + "/tavo-streams.restore") << onDisk;
      // The new run has another pid and is told of no running process 4242, so it may take the
      // record over.
      ProgramRun after(next.path(), 5151);
      after.fd.streams.playing = left;
      after.record.recover();
      // The streams stand in the order they were opened: the player's two, then the other
      // program's.
      EXPECT_EQ(after.fd.streams.playing[0].volume, (ChannelVolumes{40000, 40000}));
      EXPECT_EQ(after.fd.streams.playing[1].volume, (ChannelVolumes{30000, 30000}));
      EXPECT_EQ(after.fd.streams.playing[2].volume, (ChannelVolumes{50000, 50000}));
      EXPECT_FALSE(after.fd.system.fileExists(after.record.path()));
    }
  }
}

TEST(StreamRestore, ARecordIsLeftToARunThatStillGoesOnAndKeptWhileNoServerAnswers) {
  TestFolder folder;
  ProgramRun first(folder.path(), 4242);
  const std::uint32_t tv = first.fd.streams.open(kPlayer, 40000);
  first.record.recover();
  // 5 % of 40000 is 2000, the volume the second run must find unchanged.
  first.streams.setLevel(5);
  const std::string record = readAll(first.record.path());
  ASSERT_FALSE(record.empty());

  {
    // Another session's run while the first goes on: the record is not its to give back.
    ProgramRun second(folder.path(), 5151);
    // The record's writer is listed as running here; this is what makes recover() leave both
    // volume and record alone.
    second.fd.system.running = {first.fd.system.process};
    second.fd.streams.playing = first.fd.streams.playing;
    second.record.recover();
    EXPECT_EQ(second.fd.streams.volumeOf(tv), (ChannelVolumes{2000, 2000}));
    EXPECT_EQ(readAll(first.record.path()), record);
  }
  {
    // The first has died, and the sound server does not answer: the record waits.
    ProgramRun third(folder.path(), 6161);
    // Each run gets its own copy of the streams, so giving a volume back in one does not change
    // what the next one starts from.
    third.fd.streams.playing = first.fd.streams.playing;
    third.fd.streams.answering = false;
    third.record.recover();
    EXPECT_TRUE(third.fd.system.fileExists(third.record.path()));
    EXPECT_EQ(StreamRestore::parse(readAll(third.record.path()))->streams.size(), 1u);
  }
  // With the writer gone and the server answering, the volume is given back and the record is
  // removed.
  ProgramRun fourth(folder.path(), 7171);
  fourth.fd.streams.playing = first.fd.streams.playing;
  fourth.record.recover();
  EXPECT_EQ(fourth.fd.streams.volumeOf(tv), (ChannelVolumes{40000, 40000}));
  EXPECT_FALSE(fourth.fd.system.fileExists(fourth.record.path()));
}

TEST(StreamRestore, TheRecordReadsBackAndAnythingElseInItsPlaceIsNoRecord) {
  // The two streams differ in their number of channels and in whether the last, optional volumes
  // are there, so both forms have to survive the round trip.
  StreamRestore::Record record{{{7, 101, 1017, {40000, 40001}, {2000, 2000}, ChannelVolumes{0, 0}},
                                {8, 102, 5, {65536}, {3277}, std::nullopt}},
                               {4242, 100, "boot-1", "machine-1", "2"}};
  EXPECT_EQ(StreamRestore::parse(StreamRestore::format(record)), record);
  // An empty session must read back as empty and not spoil the fields around it.
  record.writer.session.clear();
  EXPECT_EQ(StreamRestore::parse(StreamRestore::format(record)), record);

  const std::string good = StreamRestore::format(record);
  // A fault anywhere voids the whole record: nothing at all, a stream without the writer's lines,
  // a 0 in the second field, a volume that is no number, a stream after the writer, an unknown
  // line, or 70000 letters. The substr keeps the valid end, so that only the stream line is wrong.
  for (const std::string& bad :
       {std::string(), std::string("stream 7 101 1017 40000 2000\n"),
        "stream 7 0 1017 40000 2000\n" + good.substr(good.find("pid")),
        "stream 7 101 1017 40000,x 2000\n" + good.substr(good.find("pid")),
        good + "stream 9 101 1017 1 1\n", good + "extra 1\n", std::string(70000, 'x')}) {
    // Cut to 60 characters so that a failure does not print the longest case in full.
    SCOPED_TRACE(bad.substr(0, 60));
    EXPECT_EQ(StreamRestore::parse(bad), std::nullopt);
  }
}

}  // namespace
}  // namespace tavo
