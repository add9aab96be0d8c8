// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "settings/settings_samples.h"
#include "test_files.h"
#include "test_folder.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() { fake.system.folder = folder.path(); }

  std::string iniPath() const { return folder.path() + "/tavo.ini"; }
  // Form_Load is the step that reads the settings. Nothing here closes the controller, so a test
  // that expects a write calls Form_Unload itself.
  std::unique_ptr<MainController> start() {
    auto app = std::make_unique<MainController>(fake.desktop, BuildInfo{});
    app->Form_Load();
    return app;
  }

  TestFolder folder;
  FakeDesktop fake;
};

TEST_F(SettingsFileTest, MissingOrEmptyFileKeepsTheDesignValuesAndCloseWritesThem) {
  // The close of the first pass writes a file, so each pass removes it before setting up its own
  // state: first no file, then one of zero bytes.
  for (const bool empty : {false, true}) {
    fs::remove_all(iniPath());
    if (empty) writeFile(iniPath(), "");
    const auto app = start();
    EXPECT_EQ(app->form.Text1_0.text, "1") << empty;
    EXPECT_EQ(app->form.Text1_1.text, "5") << empty;
    EXPECT_EQ(app->form.Combo1.items, (std::vector<std::string>{"3:1", "5:10"})) << empty;
    app->Form_Unload();
    EXPECT_TRUE(fake.dialogs.boxes.empty()) << empty;
    EXPECT_EQ(readFile(iniPath()), kDesignFile) << empty;
  }
}

TEST_F(SettingsFileTest, StartUpPutsEveryItemInItsPlaceAndCloseWritesItBack) {
  const SettingsValues s = trickySample();
  const std::string file = formatSettings(s);
  writeFile(iniPath(), file);
  const auto app = start();

  EXPECT_EQ(app->form.Text1_0.text, s.Text1_0);
  EXPECT_EQ(app->form.Text1_3.text, s.Text1_3);
  EXPECT_EQ(app->form.Text1_4.text, s.Text1_4);
  EXPECT_EQ(app->form.Text1_5.text, s.Text1_5);
  // Grid rows and tick boxes count from 1 but the settings arrays from 0, so stations[0] is
  // expected in row 1 and stations[3] in row 4.
  for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(app->form.MSFlexGrid1[r + 1], s.stations[r]) << r;
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(app->settings().stationflags()[i + 1], std::to_string(s.ticks[i])) << i;
    EXPECT_EQ(app->form.Check6[i + 1], s.ticks[i]) << i;
  }
  EXPECT_EQ(app->form.state.wamppath, s.wamppath);
  EXPECT_EQ(app->form.state.tvpath, s.tvpath);
  EXPECT_EQ(app->form.state.radiopath, s.radiopath);
  EXPECT_EQ(app->form.state.playerpath, s.playerpath);
  // Presets follow the two built-in entries, so presets[0] lands at index 2. It is empty in this
  // sample and must still take its place, or the later ones would move up.
  EXPECT_EQ(app->form.Combo1.items,
            (std::vector<std::string>{"3:1", "5:10", s.presets[0], s.presets[1], s.presets[2]}));
  EXPECT_EQ(app->form.state.skey1, s.skey1);
  EXPECT_EQ(app->form.state.skey2, s.skey2);
  EXPECT_EQ(app->settings().countermod(), s.countermod);
  EXPECT_EQ(app->form.Text1_1.text, s.Text1_1);

  // Nothing was edited, so the close has to give back the same bytes. This catches an item that is
  // shown in the right field but saved from a wrong one.
  app->Form_Unload();
  EXPECT_EQ(readFile(iniPath()), file);
  EXPECT_TRUE(fake.dialogs.boxes.empty());
}

// The close saves whatever stands at indexes 2 to 4 of the list at that moment, not the presets
// that were read. In the first case the list starts as 3:1, 5:10, 2:3, 4:8, 10:20 and ends as 2:3,
// 4:8, 10:20, 7:7, 8:8, so 10:20, 7:7 and 8:8 are saved.
TEST_F(SettingsFileTest, CloseSavesPresetEntriesTwoToFourAsTheyStandThen) {
  struct Case {
    const char* name;
    std::function<void(ComboBox&)> dimCycle;
    std::vector<std::string> nextStart;
  };
  const std::vector<Case> cases = {
      {"filled, first entries dropped",
       [](ComboBox& list) {
         list.addItem("7:7");
         list.removeItem(0);
         list.addItem("8:8");
         list.removeItem(0);
       },
       {"3:1", "5:10", "10:20", "7:7", "8:8"}},
      {"shorter than five",
       [](ComboBox& list) {
         // Two removals leave 2:3, 4:8, 10:20. Only index 2 still exists, so the other two presets
         // are saved as empty texts and come back as blank entries.
         list.removeItem(0);
         list.removeItem(0);
       },
       {"3:1", "5:10", "10:20", "", ""}},
  };
  for (const Case& c : cases) {
    // Written anew for each case, because the close of the case before has changed the presets in
    // it.
    writeFile(iniPath(), formatSettings(plainSample()));
    {
      const auto app = start();
      c.dimCycle(app->form.Combo1);
      app->Form_Unload();
    }
    EXPECT_EQ(start()->form.Combo1.items, c.nextStart) << c.name;
  }
}

TEST_F(SettingsFileTest, FileOfTheLimitIsRead) {
  // The text in front takes five bytes: three for the quoted 1, a comma and an opening quote. With
  // the filler the file has exactly kMaxSettingsBytes. The quote is never closed, so the second
  // item runs to the end of the file.
  writeFile(iniPath(), "\"1\",\"" + std::string(kMaxSettingsBytes - 5, 'a'));
  const auto app = start();
  EXPECT_EQ(app->form.Text1_3.text.size(), kMaxSettingsBytes - 5);
  EXPECT_TRUE(fake.dialogs.boxes.empty());
}

// Compared as a whole with the text of the dialog, so a change of wording in the program has to be
// repeated here.
std::string unreadableText(const std::string& path, const std::string& reason) {
  return "The settings could not be read from " + path + ": " + reason +
         ". Tavo starts with its design values and will not save the settings this run.";
}

TEST_F(SettingsFileTest, UnreadableFileIsSaidOnceAtStartAndNeverReplaced) {
  const std::string sample = formatSettings(plainSample());
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string reason;
    // Set where the failure rests on permission bits, which a process running as root would
    // bypass. Such a start goes through withoutOverride.
    bool unprivileged = false;
  };
  // The type has to be checked before any plain reading: opening a FIFO for reading can wait
  // forever for a writer, and /dev/zero never reaches an end. /proc/self/mem passes as a regular
  // file, but reading from its start fails with EIO because nothing is mapped at address 0.
  const std::vector<Case> cases = {
      {"no read permission",
       [&] {
         // Written first and restricted afterwards: mode 0200 leaves the owner the right to write
         // but not to read.
         writeFile(iniPath(), sample);
         ::chmod(iniPath().c_str(), 0200);
       },
       std::strerror(EACCES), true},
      {"a FIFO nobody writes to", [&] { ::mkfifo(iniPath().c_str(), 0600); },
       "it is not a regular file"},
      {"a folder", [&] { fs::create_directory(iniPath()); }, "it is not a regular file"},
      {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", iniPath()); },
       "it is not a regular file"},
      {"a read that fails", [&] { fs::create_symlink("/proc/self/mem", iniPath()); },
       std::strerror(EIO)},
      {"over the limit",
       [&] {
         // Blanks pad the sample to exactly one byte over the limit, the smallest size that must
         // be refused.
         writeFile(iniPath(), sample + std::string(kMaxSettingsBytes + 1 - sample.size(), ' '));
       },
       "it is larger than 4 MiB"},
  };
  ::chmod(folder.path().c_str(), 0755);
  for (const Case& c : cases) {
    // remove_all also takes away the folder one case leaves behind, and it removes a link itself,
    // not what the link points to.
    fs::remove_all(iniPath());
    fake.dialogs.boxes.clear();
    c.prepare();
    // symlink_status describes the link, not its target. A link therefore does not count as a
    // regular file below, and the test never tries to read the endless device or the FIFO itself.
    const fs::file_status before = fs::symlink_status(iniPath());
    const std::string bytesBefore = fs::is_regular_file(before) ? readFile(iniPath()) : "";

    std::unique_ptr<MainController> app;
    if (c.unprivileged) {
      withoutOverride([&] { app = start(); });
    } else {
      app = start();
    }
    ASSERT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.text, unreadableText(iniPath(), c.reason)) << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.title, "") << c.name;
    EXPECT_EQ(app->form.Text1_0.text, "1") << c.name;
    EXPECT_EQ(app->form.Combo1.items, (std::vector<std::string>{"3:1", "5:10"})) << c.name;

    // Gives the close something new to save. Otherwise an unchanged file could also mean that the
    // same values had been written again.
    app->form.Text1_0.text = "9";
    app->Form_Unload();
    EXPECT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(fs::symlink_status(iniPath()).type(), before.type()) << c.name;
    EXPECT_EQ(fs::symlink_status(iniPath()).permissions(), before.permissions()) << c.name;
    if (fs::is_regular_file(before)) {
      // A plain comparison keeps a failure from printing both texts, which are over 4 MiB in the
      // last case.
      EXPECT_TRUE(readFile(iniPath()) == bytesBefore) << c.name;
    }
    // No temporary or backup file may stay behind either.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"tavo.ini"}) << c.name;
  }
}

TEST_F(SettingsFileTest, ByteOrderMarkIsSkippedAndNotWrittenBack) {
  const std::string sample = formatSettings(plainSample());
  // These three bytes are the UTF-8 byte order mark. If they were kept, the first item would not
  // begin with its quote and would be read as unquoted text, mark and quotes included.
  writeFile(iniPath(), "\xEF\xBB\xBF" + sample);
  const auto app = start();
  EXPECT_EQ(app->form.Text1_0.text, "2");
  EXPECT_EQ(app->form.Text1_1.text, "7");
  app->Form_Unload();
  EXPECT_EQ(readFile(iniPath()), sample);
  EXPECT_TRUE(fake.dialogs.boxes.empty());

  // Only in front of the first item.
  EXPECT_EQ(parseSettings("\"a\",\xEF\xBB\xBF\"b\"", designValues()).Text1_3, "\xEF\xBB\xBF\"b\"");
}

TEST_F(SettingsFileTest, FileBesideTheProgramIsReadUntilTheConfigFolderHoldsACopy) {
  TestFolder beside;
  fake.system.executable = beside.path();
  const std::string besideIni = beside.path() + "/tavo.ini";
  // Differs from the sample only in the value edited below, so comparing the whole file shows that
  // the other items were carried over from the file beside the program.
  SettingsValues other = plainSample();
  other.Text1_0 = "3";
  writeFile(besideIni, formatSettings(plainSample()));
  {
    const auto app = start();
    EXPECT_EQ(app->form.Text1_0.text, "2");
    EXPECT_EQ(app->form.state.radiopath, "radio -q");
    app->form.Text1_0.text = "3";
    app->Form_Unload();
  }
  EXPECT_EQ(readFile(iniPath()), formatSettings(other));
  EXPECT_EQ(readFile(besideIni), formatSettings(plainSample()));
  // Both files exist now, with "3" in the config folder and "2" beside the program, so the value
  // tells which one was read.
  EXPECT_EQ(start()->form.Text1_0.text, "3") << "the copy is read from then on";
  EXPECT_TRUE(fake.dialogs.boxes.empty());

  // With the copy gone, the start looks beside the program again. The old file there has to go
  // first, as mkfifo fails on a path that exists.
  fs::remove(iniPath());
  fs::remove(besideIni);
  ::mkfifo(besideIni.c_str(), 0600);
  start()->Form_Unload();
  ASSERT_EQ(fake.dialogs.boxes.size(), 1u);
  EXPECT_EQ(fake.dialogs.boxes[0].request.text,
            unreadableText(besideIni, "it is not a regular file"));
  EXPECT_FALSE(fs::exists(iniPath())) << "no design values in front of the user's file";
}

TEST_F(SettingsFileTest, NoUsableFolderIsSaidOnceAndNothingIsSaved) {
  TestFolder beside;
  fake.system.folder = "";
  fake.system.folderProblem = "HOME is not set";
  fake.system.executable = beside.path();
  const std::string text =
      "No folder for the settings could be used (HOME is not set), so the settings will not be "
      "saved this run.";
  // An empty folder name joined with "/tavo.ini" would point into the root folder. Making sure
  // that nothing is there beforehand gives the later check its meaning and keeps the removal at
  // the end of the loop from deleting a file the test did not cause.
  ASSERT_FALSE(fs::exists("/tavo.ini"));
  for (const bool fileBeside : {false, true}) {
    if (fileBeside) writeFile(beside.path() + "/tavo.ini", formatSettings(plainSample()));
    fake.dialogs.boxes.clear();
    const auto app = start();
    ASSERT_EQ(fake.dialogs.boxes.size(), 1u) << fileBeside;
    EXPECT_EQ(fake.dialogs.boxes[0].request.text, text) << fileBeside;
    // Having no folder to save in does not stop reading: the file beside the program still
    // supplies "2", and without it the design value "1" stays.
    EXPECT_EQ(app->form.Text1_0.text, fileBeside ? "2" : "1") << fileBeside;
    app->Form_Unload();
    EXPECT_EQ(fake.dialogs.boxes.size(), 1u) << fileBeside;
    EXPECT_FALSE(fs::exists("/tavo.ini")) << fileBeside;
    fs::remove("/tavo.ini");
  }
  EXPECT_EQ(namesIn(beside.path()), std::vector<std::string>{"tavo.ini"});
  EXPECT_EQ(readFile(beside.path() + "/tavo.ini"), formatSettings(plainSample()));
}

// What stops the settings from being saved is said once at start, the file is read all the same,
// and the close writes nothing: a write-protected file, a symbolic link (never written through:
// in a folder others could write it would lead the write anywhere), a read-only folder.
TEST_F(SettingsFileTest, WhatCannotBeSavedIsReadSaidOnceAndLeftAsItIs) {
  const std::string sample = formatSettings(plainSample());
  const std::string real = folder.path() + "/real.ini";
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"write-protected", [&] { ::chmod(iniPath().c_str(), 0444); }, "it is write-protected"},
      {"a symbolic link",
       [&] {
         // The link's target is relative and so resolves within the same folder. Reading through
         // tavo.ini still gives the sample, now stored in real.ini.
         fs::rename(iniPath(), real);
         fs::create_symlink("real.ini", iniPath());
       },
       "it is a symbolic link"},
      {"in a read-only folder",
       [&] { fake.system.folderProblem = "the folder " + folder.path() + " is not writable"; },
       "the folder " + folder.path() + " is not writable"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : namesIn(folder.path())) fs::remove(folder.path() + "/" + name);
    fake.system.folderProblem.clear();
    fake.dialogs.boxes.clear();
    writeFile(iniPath(), sample);
    c.prepare();
    // Taken after the preparation, so that real.ini counts as expected in the link case. In the
    // read-only case just the fake reports a problem while the real folder stays writable, so an
    // unchanged listing shows that the controller itself held back.
    const std::vector<std::string> names = namesIn(folder.path());
    const fs::file_status before = fs::symlink_status(iniPath());

    const auto app = start();
    EXPECT_EQ(app->form.Text1_0.text, "2") << c.name;
    ASSERT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.text, "Changes to the settings will not be saved to " +
                                                      iniPath() + " this run: " + c.why + ".")
        << c.name;
    app->form.Text1_0.text = "9";
    app->Form_Unload();
    EXPECT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    // This read follows a link and so covers the content of real.ini. That the link was not
    // replaced by a file is left to the type check below.
    EXPECT_EQ(readFile(iniPath()), sample) << c.name;
    EXPECT_EQ(fs::symlink_status(iniPath()).type(), before.type()) << c.name;
    EXPECT_EQ(fs::symlink_status(iniPath()).permissions(), before.permissions()) << c.name;
    EXPECT_EQ(namesIn(folder.path()), names) << c.name;
  }
}

// Another user's tavo.ini is never taken for the user's: it could name any command line for
// "call w-amp". Beside the program it is passed over, and the user's own settings start afresh in
// the user's folder; in the program folder itself it is neither read nor replaced.
TEST_F(SettingsFileTest, AnotherUsersSettingsAreNeitherReadNorReplaced) {
  TestFolder beside;
  fake.system.executable = beside.path();
  SettingsValues theirs = plainSample();
  theirs.wamppath = "their-command";
  const std::string besideIni = beside.path() + "/tavo.ini";
  writeFile(besideIni, formatSettings(theirs));
  // Giving a file to another owner needs privileges an ordinary user lacks, so the test is skipped
  // there instead of failing.
  if (::chown(besideIni.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no file can be given away";
  {
    const auto app = start();
    EXPECT_EQ(app->form.state.wamppath, "");
    ASSERT_EQ(fake.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fake.dialogs.boxes[0].request.text,
              "The settings in " + besideIni +
                  " belong to another user and are not read. Tavo starts with its design values.");
    app->Form_Unload();
  }
  EXPECT_EQ(readFile(iniPath()), kDesignFile);

  fake.dialogs.boxes.clear();
  // Renaming keeps the owner, so the other user's file now stands in the user's own folder, in
  // place of the one the close has just written.
  fs::rename(besideIni, iniPath());
  const auto app = start();
  EXPECT_EQ(app->form.state.wamppath, "");
  ASSERT_EQ(fake.dialogs.boxes.size(), 1u);
  EXPECT_EQ(fake.dialogs.boxes[0].request.text,
            unreadableText(iniPath(), "it belongs to another user"));
  app->Form_Unload();
  EXPECT_EQ(readFile(iniPath()), formatSettings(theirs));
}

// The start has to stay silent in these cases: the single box counted after the close is the one
// about the failed save.
TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // the program folder
    // The errno value whose text the message must end with. EFBIG also tells the loop to lower the
    // file size limit.
    int error;
  };
  const std::string oldFile = formatSettings(plainSample());
  const std::vector<Case> cases = {
      {"folder missing", [&] { return folder.path() + "/gone"; }, ENOENT},
      {"folder is a file",
       [&] {
         // A regular file used as a folder in a path makes the system answer ENOTDIR.
         writeFile(folder.path() + "/plain", "x");
         return folder.path() + "/plain";
       },
       ENOTDIR},
      {"disk full",
       [&] {
         fs::create_directory(folder.path() + "/full");
         // An earlier file is put there so that the test can show it survives a write that breaks
         // off.
         writeFile(folder.path() + "/full/tavo.ini", oldFile);
         return folder.path() + "/full";
       },
       EFBIG},
  };
  for (const Case& c : cases) {
    fake.system.folder = c.prepare();
    const std::string path = fake.system.folder + "/tavo.ini";
    fake.dialogs.boxes.clear();
    const auto app = start();
    app->form.Text1_0.text = "9";
    const auto before = fs::is_directory(fake.system.folder) ? namesIn(fake.system.folder)
                                                             : std::vector<std::string>{};

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past RLIMIT_FSIZE normally ends the process with SIGXFSZ; with the signal ignored,
    // the write fails with EFBIG instead. The limit holds for the whole process, so it is lowered
    // just around the close. Only the soft limit changes, which may be raised again without
    // privileges.
    if (c.error == EFBIG) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit small = saved;
      small.rlim_cur = 16;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    app->Form_Unload();
    ::setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.text,
              "The settings could not be saved to " + path + ": " + std::strerror(c.error))
        << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.title, "") << c.name;
    if (fs::is_directory(fake.system.folder)) {
      // The same names as before mean that the failed attempt left no partial file behind.
      EXPECT_EQ(namesIn(fake.system.folder), before) << c.name;
    }
    if (c.error == EFBIG) {
      EXPECT_EQ(readFile(path), oldFile) << c.name;
    }
  }
}

}  // namespace
}  // namespace tavo
