// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/crash_restore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "app/main_controller.h"
#include "app/mixer_connection.h"
#include "audio/ad_break_dim.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"
#include "volume/mute.h"

namespace tavo {
namespace {

using Record = CrashRestore::Record;

// The process the fake system says this one is.
const ProcessStamp kThisRun = FakeSystem().process;

// A record as this run writes it on a master of range 0..100, where a percent is its raw value.
Record held(int putBack, int written, std::optional<int> writing = std::nullopt) {
  return {putBack, written, writing, putBack, kThisRun};
}

}  // namespace

void PrintTo(const CrashRestore::Record& r, std::ostream* os) { *os << CrashRestore::format(r); }

namespace {

// Runs of the program on one folder and one mixer. A crash at some moment leaves the record and
// the master level as they were then for the next start.
struct Runs {
  explicit Runs(std::uint32_t master = 40, std::int32_t maximum = 100) {
    fd.system.folder = folder.path();
    fd.mixer.addMasterVolume(0, maximum, master);
  }
  MainController& start() {
    app = std::make_unique<MainController>(fd.desktop, BuildInfo{"help@tavo.example", "help.html"});
    app->Form_Load();
    return *app;
  }
  // Remembers what a crash now would leave behind.
  void snapshot() {
    leftRecord = readRecordText();
    leftMaster = master();
    writesBefore = fd.mixer.writes.size();
  }
  // The program went without its shutdown at the snapshot.
  void crashAtSnapshot() {
    app.reset();
    std::filesystem::remove(recordPath());
    if (leftRecord) writeRecord(*leftRecord);
    setMaster(leftMaster);
  }
  std::uint32_t master() const { return fd.mixer.values.at(FakeMixer::kMasterVolumeId); }
  void setMaster(std::uint32_t level) { fd.mixer.values[FakeMixer::kMasterVolumeId] = level; }
  std::string recordPath() const { return folder.path() + "/tavo.restore"; }
  std::optional<std::string> readRecordText() const {
    std::ifstream in(recordPath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::optional<Record> record() const {
    const std::optional<std::string> text = readRecordText();
    return text ? CrashRestore::parse(*text) : std::nullopt;
  }
  void writeRecord(const std::string& text) const {
    std::ofstream(recordPath(), std::ios::binary) << text;
  }

  TestFolder folder;
  FakeDesktop fd;
  std::unique_ptr<MainController> app;
  std::optional<std::string> leftRecord;
  std::uint32_t leftMaster = 0;
  std::size_t writesBefore = 0;  // the mixer writes made before the snapshot
};

struct HeldCase {
  const char* feature;
  double crashAt;                                     // virtual seconds after the feature started
  std::function<void(Form1&, MainController&)> hold;  // changes the volume and holds it
  Record expected;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.feature; }

class CrashRestoreWhileHeld : public ::testing::TestWithParam<HeldCase> {};

// The record holds the level to put back and the level now written; a crash then and a new start
// put the level back and say so in the window.
TEST_P(CrashRestoreWhileHeld, RecordsTheLevelsAndTheNextStartPutsThemBack) {
  const HeldCase& c = GetParam();
  Runs runs;
  MainController& app = runs.start();
  runs.fd.runtime.at(c.crashAt, [&] { runs.snapshot(); });
  c.hold(app.form, app);
  runs.fd.runtime.runFor(c.crashAt + 1);
  ASSERT_TRUE(runs.leftRecord) << "no record at " << c.crashAt << " s";
  EXPECT_EQ(CrashRestore::parse(*runs.leftRecord), c.expected);
  EXPECT_EQ(runs.leftMaster, static_cast<std::uint32_t>(c.expected.written));

  runs.crashAtSnapshot();
  MainController& next = runs.start();
  EXPECT_EQ(runs.master(), 40u);
  EXPECT_EQ(next.form.statusLine.caption, "Volume put back to 40 %: Tavo had ended with it at " +
                                              std::to_string(c.expected.written) + " %.");
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Features, CrashRestoreWhileHeld,
    ::testing::Values(HeldCase{"ad-break dim", 30,
                               [](Form1& f, MainController&) {
                                 f.Text1_3.text = "5";
                                 f.Command2.click();
                               },
                               held(40, 5)},
                      // During the ramp's second at 2 % on the way down to 0.
                      HeldCase{"ad-break dim to 0", 0.5,
                               [](Form1& f, MainController&) {
                                 f.Text1_3.text = "0";
                                 f.Command2.click();
                               },
                               held(40, 2)},
                      HeldCase{"dim cycle", 30,
                               [](Form1& f, MainController&) {
                                 f.Text1_3.text = "7";
                                 f.Check2.click();
                               },
                               held(40, 7)},
                      HeldCase{"mute", 30, [](Form1&, MainController& app) { app.mute().onmute(); },
                               held(40, 0)}));

struct KillCase {
  const char* scenario;
  std::uint32_t user;                               // the level before the scenario
  std::function<void(MainController&, Runs&)> run;  // to its end, in virtual time
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.scenario; }

class CrashAtEachWrite : public ::testing::TestWithParam<KillCase> {};

// A crash just before or just after each mixer write in turn, and at every quarter second between
// them: the next start leaves the speakers at the user's level, except once the last write is
// done, when nothing is held and the level is the scenario's own.
TEST_P(CrashAtEachWrite, TheNextStartLeavesTheSpeakersAtTheUsersLevel) {
  const KillCase& c = GetParam();
  Runs dry(c.user);
  c.run(dry.start(), dry);
  const std::vector<FakeMixer::Write> writes = dry.fd.mixer.writes;
  ASSERT_GE(writes.size(), 2u);
  const double lastWrite = writes.back().time;

  struct Moment {
    std::string name;
    std::function<void(Runs&)> arm;  // snapshots at the moment
  };
  std::vector<Moment> moments;
  for (std::size_t at = 0; at < writes.size(); ++at) {
    for (bool afterIt : {false, true}) {
      moments.push_back({std::string(afterIt ? "after" : "before") + " write " +
                             std::to_string(at + 1) + " of " + std::to_string(writes.size()),
                         [at, afterIt](Runs& runs) {
                           runs.fd.mixer.aroundWrite = [&runs, at, afterIt](std::size_t index,
                                                                            bool done) {
                             if (index == at && done == afterIt) runs.snapshot();
                           };
                         }});
    }
  }
  // Off the writes' own instants, which fall on whole seconds.
  for (double t = 0.125; t < lastWrite + 1; t += 0.25) {
    moments.push_back({"at " + std::to_string(t) + " s", [t](Runs& runs) {
                         runs.fd.runtime.at(runs.fd.runtime.now() + t,
                                            [&runs] { runs.snapshot(); });
                       }});
  }
  for (const Moment& m : moments) {
    Runs runs(c.user);
    MainController& app = runs.start();
    m.arm(runs);
    c.run(app, runs);
    runs.fd.runtime.runFor(lastWrite + 2);
    runs.fd.mixer.aroundWrite = nullptr;
    runs.crashAtSnapshot();
    runs.start();
    // A moment in a blocking sleep comes when the sleep is over, perhaps after the last write.
    const bool afterTheLastWrite = runs.writesBefore == writes.size();
    EXPECT_EQ(runs.master(), afterTheLastWrite ? dry.master() : c.user) << "crash " << m.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, CrashAtEachWrite,
    ::testing::Values(
        KillCase{"ad-break dim", 40,
                 [](MainController& app, Runs&) {
                   app.form.Text1_0.text = "0.5";
                   app.form.Command2.click();
                 }},
        KillCase{"ad-break dim to 0", 40,
                 [](MainController& app, Runs&) {
                   app.form.Text1_0.text = "0.5";
                   app.form.Text1_3.text = "0";
                   app.form.Command2.click();
                 }},
        KillCase{"dim cycle", 40,
                 [](MainController& app, Runs& runs) {
                   app.form.Check2.click();
                   runs.fd.runtime.runFor(30);
                   app.form.Check2.click();
                 }},
        KillCase{"mute", 40,
                 [](MainController& app, Runs& runs) {
                   app.mute().onmute();
                   runs.fd.runtime.runFor(10);
                   app.mute().unmute();
                 }},
        KillCase{"call radio", 40, [](MainController& app, Runs&) { app.form.Command6.click(); }},
        // The ad-break dim inside the cycle's dim phase keeps 5 as its level to put back; the
        // cycle switched off meanwhile gives the user's level back, and a crash from then on
        // must not turn it down.
        KillCase{"dim cycle off during an ad-break dim", 50, [](MainController& app, Runs& runs) {
                   app.form.Check2.click();
                   app.form.Text1_0.text = "0.5";
                   runs.fd.runtime.at(runs.fd.runtime.now() + 10, [&] { app.form.Check2.click(); });
                   app.form.Command2.click();
                 }}));

TEST(CrashRestore, TheRecordGoesWhenTheVolumeIsBackOrTheProgramClosesCleanly) {
  Runs runs;
  MainController& app = runs.start();
  EXPECT_FALSE(runs.record());
  app.form.Text1_0.text = "0.5";
  app.form.Command2.click();  // runs to its end in virtual time
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath())) << "a finished dim leaves none";

  std::optional<Record> during;
  runs.fd.runtime.at(10, [&] {
    during = runs.record();
    app.Form_Unload();
  });
  app.form.Command2.click();
  EXPECT_EQ(during, held(40, 5));
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath())) << "the shutdown put the level back";
  EXPECT_EQ(runs.master(), 40u);
}

TEST(CrashRestore, TheEarliestFeatureDecidesTheLevelToPutBack) {
  Runs runs;
  MainController& app = runs.start();
  app.form.Text1_3.text = "5";
  app.form.Check2.click();  // the dim cycle remembers 40 and dims to 5
  std::optional<Record> inside;
  runs.fd.runtime.at(20, [&] { inside = runs.record(); });
  app.form.Text1_3.text = "3";
  app.form.Text1_0.text = "0.5";
  app.form.Command2.click();  // the ad-break dim inside it remembers 5
  EXPECT_EQ(inside, held(40, 3));
  EXPECT_EQ(runs.record(), held(40, 5)) << "the ad-break dim put back the cycle's level";
  app.form.Check2.click();
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath()));
}

TEST(CrashRestore, RecordsTheLevelWrittenEvenWhileTheMixerStillReadsTheOldOne) {
  for (bool cycle : {false, true}) {
    Runs runs;
    MainController& app = runs.start();
    std::optional<Record> seen;
    runs.fd.runtime.at(10, [&] { seen = runs.record(); });
    runs.fd.mixer.staleReading = 40;
    app.form.Text1_3.text = "5";
    app.form.Text1_0.text = "0.5";
    if (cycle) {
      app.form.Check2.click();
      runs.fd.runtime.runFor(20);
    } else {
      app.form.Command2.click();
    }
    EXPECT_EQ(seen, held(40, 5)) << (cycle ? "dim cycle" : "ad-break dim");
  }
}

struct RecordCase {
  Record left;
  std::uint32_t masterAtStart;
  std::uint32_t masterAfter;
};

// A record puts back its level only when the master reads a level the crashed run may have left,
// and only upwards; either way it goes, with the temporaries of a record write cut short.
TEST(CrashRestore, ARecordPutsBackOnlyALevelItLeftAndNeverTurnsTheVolumeDown) {
  for (const RecordCase& c : {RecordCase{{40, 5, std::nullopt}, 5, 40},
                              RecordCase{{40, 5, 2}, 2, 40},  // killed before or after the write
                              RecordCase{{40, 5, 2}, 5, 40},
                              RecordCase{{40, 5, std::nullopt}, 60, 60},  // the user's level since
                              RecordCase{{40, 2, 0}, 1, 40},  // cut between the channels
                              RecordCase{{40, 5, 2}, 6, 6},
                              RecordCase{{5, 50, std::nullopt}, 50, 50},  // would turn it down
                              RecordCase{{40, 40, 5}, 40, 40}}) {
    const std::string what = CrashRestore::format(c.left) + "at " + std::to_string(c.masterAtStart);
    Runs runs(c.masterAtStart);
    runs.writeRecord(CrashRestore::format(c.left));
    const std::string debris = runs.recordPath() + ".tavo-tmp.Ab12yZ";
    std::ofstream(debris) << "put back";
    MainController& app = runs.start();
    EXPECT_EQ(runs.master(), c.masterAfter) << what;
    EXPECT_EQ(runs.fd.mixer.writes.size(), c.masterAfter == c.masterAtStart ? 0u : 1u) << what;
    EXPECT_EQ(app.form.statusLine.caption.empty(), c.masterAfter == c.masterAtStart) << what;
    EXPECT_FALSE(std::filesystem::exists(runs.recordPath())) << what;
    EXPECT_FALSE(std::filesystem::exists(debris)) << what;
  }
}

// Without a mixer the window says so and tries again; the record waits for the mixer and is used
// as soon as it opens.
TEST(CrashRestore, WithoutAMixerTheRecordWaitsUntilTheMixerOpens) {
  Runs runs(5);
  runs.writeRecord(CrashRestore::format({40, 5, std::nullopt}));
  runs.fd.mixer.openFails = true;
  MainController& app = runs.start();
  EXPECT_TRUE(std::filesystem::exists(runs.recordPath()));
  EXPECT_EQ(app.form.statusLine.caption, MixerConnection::kFailedNote);
  runs.fd.mixer.openFails = false;
  runs.fd.runtime.runFor(3);
  EXPECT_EQ(runs.master(), 40u);
  EXPECT_EQ(app.form.statusLine.caption, "Volume put back to 40 %: Tavo had ended with it at 5 %.");
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath()));
}

TEST(CrashRestore, ARecordThatIsNotOneIsDroppedWithoutTouchingTheVolume) {
  for (const char* text :
       {"", "put back 40\n", "put back x\nwritten 5\n", "written 5\nput back 40\n",
        "put back 40\nwritten 5\nmore\n", "put back 99999999\nwritten 5\n"}) {
    Runs runs(5);
    runs.writeRecord(text);
    runs.start();
    EXPECT_EQ(runs.master(), 5u) << '"' << text << '"';
    EXPECT_FALSE(std::filesystem::exists(runs.recordPath())) << '"' << text << '"';
  }
}

// Nothing in the record's place holds up the start: what cannot be read as a record goes.
TEST(CrashRestore, WhatCannotBeReadInTheRecordsPlaceIsDroppedWithoutWaiting) {
  const std::string record = CrashRestore::format({40, 5, std::nullopt});
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a FIFO nobody writes to", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
      {"a record with more than a record's bytes",
       [&](const std::string& path) { std::ofstream(path) << record << std::string(1100, ' '); }},
  };
  for (const auto& c : cases) {
    Runs runs(5);
    c.make(runs.recordPath());
    runs.start();
    EXPECT_EQ(runs.master(), 5u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(runs.recordPath())))
        << c.name;
  }
}

TEST(CrashRestore, TheNoteAboutTheLastRunGoesWhenTheVolumeIsHeldAgain) {
  Runs runs(5);
  runs.writeRecord(CrashRestore::format({40, 5, std::nullopt}));
  MainController& app = runs.start();
  ASSERT_NE(app.form.statusLine.caption, "");
  app.form.Check2.click();
  EXPECT_EQ(app.form.statusLine.caption, "");
}

// A level the program left and could not give back (the device refused the write) is the user's
// level still: a dim that begins while the speakers are there keeps that one to give back, not
// the level it finds.
TEST(CrashRestore, ADimNeverStartsFromALevelTheProgramLeftAndCouldNotGiveBack) {
  Runs runs(40);
  MainController& app = runs.start();
  app.form.Text1_0.text = "0.1";
  app.form.Text1_3.text = "5";
  runs.fd.runtime.at(3, [&] { runs.fd.mixer.refuseWrites = 1; });
  app.form.Command2.click();  // its give-back at 6 s is refused
  ASSERT_EQ(runs.master(), 5u);
  EXPECT_EQ(runs.record(), held(40, 5)) << "the speakers are where the record says";

  app.form.Command2.click();
  EXPECT_EQ(app.adBreakDim().adsaved, 40);
  EXPECT_EQ(runs.master(), 40u);
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath()));
}

// A record that cannot be written, as on a full disk, stops nothing: the dim runs its course and
// the status line says, while the volume is held, that it could not be put back after a crash.
TEST(CrashRestore, ARecordThatCannotBeWrittenIsSaidAndTheDimGoesOn) {
  Runs runs(40);
  MainController& app = runs.start();
  runs.fd.system.replaceFails = "the disk is full";
  std::string said;
  std::uint32_t levelThen = 0;
  runs.fd.runtime.at(10, [&] {
    said = app.form.statusLine.caption;
    levelThen = runs.master();
  });
  app.form.Text1_0.text = "0.5";
  app.form.Text1_3.text = "5";
  app.form.Command2.click();
  EXPECT_EQ(said, "The volume cannot be restored after a crash: the disk is full.");
  EXPECT_EQ(levelThen, 5u);
  EXPECT_EQ(runs.master(), 40u);
  EXPECT_EQ(app.form.statusLine.caption, "") << "nothing is held any more";
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath()));
}

// Two sessions of the user's share the folder (logged in twice, a home on the network): a record
// names the process and session that wrote it, and a start leaves the record of a Tavo that may
// still run to that Tavo, whose speakers are still held.
TEST(CrashRestore, AStartLeavesTheRecordOfATavoThatMayStillRunAlone) {
  const ProcessStamp writer{7, 1, "boot-1", "machine-1", "1"};
  const struct {
    const char* name;
    ProcessStamp writer;
    bool runs;
    bool putBack;
  } cases[] = {
      {"a Tavo that still runs", writer, true, false},
      {"a Tavo that has ended", writer, false, true},
      {"a Tavo on another machine", {7, 1, "boot-9", "machine-2", "1"}, false, false},
  };
  for (const auto& c : cases) {
    Runs runs(5);
    Record theirs{40, 5, std::nullopt, 40, c.writer};
    runs.writeRecord(CrashRestore::format(theirs));
    if (c.runs) runs.fd.system.running = {c.writer};
    MainController& app = runs.start();
    EXPECT_EQ(runs.master(), c.putBack ? 40u : 5u) << c.name;
    EXPECT_EQ(runs.readRecordText(),
              c.putBack ? std::nullopt : std::optional(CrashRestore::format(theirs)))
        << c.name;
    EXPECT_EQ(app.form.statusLine.caption.empty(), !c.putBack) << c.name;
  }
}

// While the other session's Tavo holds the volume, this one's dim neither replaces nor removes that
// Tavo's record, and says it has none of its own; the other's end removes its own.
TEST(CrashRestore, ARunningTavosRecordIsNeitherReplacedNorRemoved) {
  Runs first(40);
  MainController& a = first.start();
  Runs second(5);
  second.fd.system.folder = first.folder.path();
  second.fd.system.process = {5151, 200, "boot-1", "machine-1", "3"};
  second.fd.system.running = {first.fd.system.process};
  std::optional<std::string> recordDuringB, recordAfterB;
  std::string saidByB;
  first.fd.runtime.at(10, [&] {
    MainController& b = second.start();
    b.form.Text1_0.text = "0.5";
    b.form.Text1_3.text = "2";
    second.fd.runtime.at(5, [&] {
      saidByB = b.form.statusLine.caption;
      recordDuringB = first.readRecordText();
    });
    b.form.Command2.click();
    recordAfterB = first.readRecordText();
  });
  a.form.Text1_0.text = "0.5";
  a.form.Text1_3.text = "5";
  a.form.Command2.click();
  ASSERT_TRUE(recordDuringB);
  EXPECT_EQ(CrashRestore::parse(*recordDuringB), held(40, 5)) << "the first Tavo's record";
  EXPECT_EQ(recordAfterB, recordDuringB);
  EXPECT_EQ(saidByB,
            "The volume cannot be restored after a crash: another Tavo (process 4242 in "
            "session 2) keeps its record in " +
                first.folder.path() + ".");
  EXPECT_EQ(first.master(), 40u);
  EXPECT_FALSE(std::filesystem::exists(first.recordPath())) << "the first Tavo removed its own";
}

// On a master whose range is no multiple of 100 (0..153) a percent stands for more than one value:
// the record keeps the value read, a start puts exactly that back and never writes below what it
// reads, and a record whose levels no such master could read is dropped without a note that
// repeats them.
TEST(CrashRestore, OnAnOddRangeTheValueReadIsPutBackAndNeverLess) {
  {
    Runs runs(135, 153);  // 88 %
    MainController& app = runs.start();
    runs.fd.runtime.at(10, [&] { runs.snapshot(); });
    app.form.Text1_0.text = "0.5";
    app.form.Text1_3.text = "5";
    app.form.Command2.click();
    runs.crashAtSnapshot();
    ASSERT_EQ(runs.leftMaster, 8u) << "5 % of 153";
    EXPECT_EQ(CrashRestore::parse(*runs.leftRecord), (Record{88, 5, std::nullopt, 135, kThisRun}));
    MainController& next = runs.start();
    EXPECT_EQ(runs.master(), 135u);
    EXPECT_EQ(next.form.statusLine.caption,
              "Volume put back to 88 %: Tavo had ended with it at 5 %.");
  }
  const struct {
    const char* record;
    std::uint32_t master, after;
    const char* note;
  } cases[] = {
      // From an older version, without the value read: the percent's share of the range.
      {"put back 96\nwritten 88\n", 135, 147,
       "Volume put back to 96 %: Tavo had ended with it at 88 %."},
      // Without the value read, the percent's own share of the range.
      {"put back 88\nwritten 3\n", 5, 135,
       "Volume put back to 88 %: Tavo had ended with it at 3 %."},
      {"put back 460\nwritten 3\n", 5, 5, ""},
      {"put back -20\nwritten 3\n", 5, 5, ""},
      {"put back 60\nwritten 3\nraw put back 400\n", 5, 5, ""},
  };
  for (const auto& c : cases) {
    Runs runs(c.master, 153);
    runs.writeRecord(c.record);
    MainController& app = runs.start();
    EXPECT_EQ(runs.master(), c.after) << c.record;
    EXPECT_EQ(app.form.statusLine.caption, c.note) << c.record;
    EXPECT_FALSE(std::filesystem::exists(runs.recordPath())) << c.record;
  }
}

}  // namespace
}  // namespace tavo
