#include "app/crash_restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "app/main_controller.h"
#include "audio/mute.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"

namespace tavo {
namespace {

using Record = CrashRestore::Record;

// Runs of the program on one folder and one mixer. A crash at some moment leaves the record and
// the master level as they were then for the next start.
struct Runs {
  explicit Runs(std::uint32_t master = 40) {
    fd.system.folder = folder.path();
    fd.mixer.addMasterVolume(0, 100, master);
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
    ::testing::Values(
        HeldCase{"ad-break dim",
                 30,
                 [](Form1& f, MainController&) {
                   f.Text1_3.text = "5";
                   f.Command2.click();
                 },
                 {40, 5}},
        // During the ramp's second at 2 % on the way down to 0.
        HeldCase{"ad-break dim to 0",
                 0.5,
                 [](Form1& f, MainController&) {
                   f.Text1_3.text = "0";
                   f.Command2.click();
                 },
                 {40, 2}},
        HeldCase{"dim cycle",
                 30,
                 [](Form1& f, MainController&) {
                   f.Text1_3.text = "7";
                   f.Check2.click();
                 },
                 {40, 7}},
        HeldCase{"mute", 30, [](Form1&, MainController& app) { app.mute().onmute(); }, {40, 0}}));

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
  EXPECT_EQ(during, (Record{40, 5}));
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
  EXPECT_EQ(inside, (Record{40, 3}));
  EXPECT_EQ(runs.record(), (Record{40, 5})) << "the ad-break dim put back the cycle's level";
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
    EXPECT_EQ(seen, (Record{40, 5})) << (cycle ? "dim cycle" : "ad-break dim");
  }
}

TEST(CrashRestore, AVolumeTheUserChangedAfterTheCrashIsLeftAndTheRecordDropped) {
  Runs runs;
  runs.writeRecord(CrashRestore::format({40, 5}));
  runs.setMaster(60);
  MainController& app = runs.start();
  EXPECT_EQ(runs.master(), 60u);
  EXPECT_TRUE(runs.fd.mixer.writes.empty());
  EXPECT_EQ(app.form.statusLine.caption, "");
  EXPECT_FALSE(std::filesystem::exists(runs.recordPath()));
}

TEST(CrashRestore, WithoutAMixerTheRecordWaitsForAStartThatHasOne) {
  TestFolder folder;
  FakeDesktop fd;
  fd.system.folder = folder.path();
  std::ofstream(folder.path() + "/tavo.restore") << CrashRestore::format({40, 5});
  MainController app(fd.desktop, {"help@tavo.example", "help.html"});
  app.Form_Load();
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/tavo.restore"));
  EXPECT_EQ(app.form.statusLine.caption, "");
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

TEST(CrashRestore, TheNoteAboutTheLastRunGoesWhenTheVolumeIsHeldAgain) {
  Runs runs(5);
  runs.writeRecord(CrashRestore::format({40, 5}));
  MainController& app = runs.start();
  ASSERT_NE(app.form.statusLine.caption, "");
  app.form.Check2.click();
  EXPECT_EQ(app.form.statusLine.caption, "");
}

}  // namespace
}  // namespace tavo
