// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mixer_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/crash_restore.h"
#include "app/main_controller.h"
#include "app/remote_control.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"
#include "volume/mute.h"

namespace tavo {
namespace {

struct Rig {
  Rig() {
    fd.system.folder = folder.path();
    fd.mixer.addMasterVolume(0, 100, 40);
  }
  TestFolder folder;
  FakeDesktop fd;
  MainController app{fd.desktop, {"help@tavo.example", "help.html"}};
  Form1& form = app.form;
};

// A sound server slow to answer keeps only the volume controls waiting, greyed, with a note; the
// remote is told why, and Ctrl+D does nothing meanwhile. The window shown before the opening
// begins says the same.
TEST(MixerConnection, TheVolumeControlsWaitVisiblyUntilTheMixerAnswers) {
  for (const bool openingBegun : {true, false}) {
    SCOPED_TRACE(openingBegun ? "opening" : "shown before the opening");
    Rig r;
    r.fd.mixer.holdOpening = true;
    if (openingBegun) {
      r.app.Form_Load();
    } else {
      r.app.loadBeforeShowing();
    }
    EXPECT_EQ(r.fd.mixer.openings, openingBegun ? 1 : 0);
    EXPECT_FALSE(r.form.Command2.enabled);
    EXPECT_FALSE(r.form.Check2.enabled);
    EXPECT_EQ(r.form.statusLine.caption, MixerConnection::kWaitingNote);
    EXPECT_EQ(r.app.remote().status().mixer, "waiting");
    EXPECT_EQ(r.app.remote().refusal(RemoteAction::Dim),
              (RemoteRefusal{RemoteRefusal::Kind::Disabled,
                             "Tavo is still waiting for the sound server"}));
    EXPECT_FALSE(r.app.remote().refusal(RemoteAction::Stop)) << "what needs no mixer goes on";
    r.form.menu[2].onClick();  // "Toggle dim"
    EXPECT_EQ(r.form.Check2.value, 0);
    EXPECT_TRUE(r.fd.mixer.writes.empty());

    if (!openingBegun) r.app.openMixer();
    EXPECT_EQ(r.form.statusLine.caption, MixerConnection::kWaitingNote);
    r.fd.mixer.finishOpening();
    EXPECT_TRUE(r.form.Command2.enabled);
    EXPECT_TRUE(r.form.Check2.enabled);
    EXPECT_EQ(r.form.statusLine.caption, "");
    EXPECT_EQ(r.app.remote().status().mixer, "open");
    EXPECT_FALSE(r.app.remote().refusal(RemoteAction::Dim));
  }
}

// A mixer that cannot be opened is said so in the window and tried again, less often the longer
// it fails, until it opens; the window's close ends the trying.
TEST(MixerConnection, AMixerThatCannotBeOpenedIsSaidAndTriedAgain) {
  Rig r;
  r.fd.mixer.openFails = true;
  r.app.Form_Load();
  EXPECT_EQ(r.form.statusLine.caption, MixerConnection::kFailedNote);
  EXPECT_EQ(r.app.remote().status().mixer, "none");
  EXPECT_EQ(r.app.remote().refusal(RemoteAction::Dim)->message,
            "Tavo has no mixer: the sound server could not be reached");
  EXPECT_FALSE(r.form.Command2.enabled);
  r.fd.runtime.runFor(2 + 4 + 8 + 1);
  EXPECT_EQ(r.fd.mixer.openings, 4) << "at 0, 2, 6 and 14 s";
  // The pause grows to half a minute and stays there, and nothing wakes in between.
  EXPECT_EQ(r.fd.runtime.activeTimers(), 1);
  r.fd.runtime.runFor(15 + 30 + 30 + 30);
  EXPECT_EQ(r.fd.mixer.openings, 8) << "at 30, 60, 90 and 120 s";
  EXPECT_EQ(r.fd.runtime.activeTimers(), 1);
  EXPECT_EQ(r.form.statusLine.caption, MixerConnection::kFailedNote);
  r.fd.mixer.openFails = false;
  r.fd.runtime.runFor(30);
  EXPECT_EQ(r.fd.mixer.openings, 9);
  EXPECT_EQ(r.form.statusLine.caption, "");
  EXPECT_TRUE(r.form.Command2.enabled);

  Rig closed;
  closed.fd.mixer.openFails = true;
  closed.app.Form_Load();
  closed.app.Form_Unload();
  closed.fd.runtime.runFor(100);
  EXPECT_EQ(closed.fd.mixer.openings, 1);
}

// A sound server that stops answering while the mixer is open greys the volume controls and says
// so; the level a dim cycle switched off meanwhile could not write stays on record, and is put
// back once the server answers and the mixer has opened again.
TEST(MixerConnection, ASoundServerThatStopsAnsweringGetsTheLevelBackWhenItAnswers) {
  Rig r;
  r.app.Form_Load();
  const std::string record = r.folder.path() + "/tavo.restore";
  r.form.menu[2].onClick();  // "Toggle dim": on
  ASSERT_EQ(r.fd.mixer.values[FakeMixer::kMasterVolumeId], 5u);

  r.fd.mixer.stalled = true;
  r.form.menu[2].onClick();  // off: its write fails
  r.fd.runtime.runFor(1);
  EXPECT_EQ(r.form.Check2.value, 0);
  EXPECT_FALSE(r.form.Command2.enabled);
  EXPECT_FALSE(r.form.Check2.enabled);
  EXPECT_EQ(r.form.statusLine.caption, MixerConnection::kNotAnsweringNote);
  EXPECT_EQ(r.app.remote().status().mixer, "not answering");
  EXPECT_EQ(r.app.remote().refusal(RemoteAction::Dim)->message, "the sound server does not answer");
  EXPECT_TRUE(std::filesystem::exists(record)) << "a start after a crash now puts it back";

  r.fd.mixer.answer();
  EXPECT_EQ(r.fd.mixer.values[FakeMixer::kMasterVolumeId], 40u);
  EXPECT_TRUE(r.form.Command2.enabled);
  EXPECT_TRUE(r.form.Check2.enabled);
  EXPECT_EQ(r.app.remote().status().mixer, "open");
  EXPECT_EQ(r.form.statusLine.caption,
            "Volume put back to 40 %: the sound server did not answer when Tavo gave it back.");
  EXPECT_FALSE(std::filesystem::exists(record));
}

// A sound server that ends while a dim holds the volume, and comes back later with the speakers
// where the dim left them, as a server that restores its devices' levels does: the dim's end
// cannot give the level back, the window greys the volume controls and says the server has gone,
// the mixer is tried again, less often the longer it stays away, and once it opens the level is
// put back.
TEST(MixerConnection, ASoundServerThatGoesAndComesBackGetsTheLevelBack) {
  Rig r;
  r.app.Form_Load();
  const std::string record = r.folder.path() + "/tavo.restore";
  r.form.Text1_0.text = "0.1";
  r.form.Text1_3.text = "5";
  r.fd.runtime.at(1, [&r] { r.fd.mixer.gone = true; });
  r.form.Command2.click();  // ends at 6 s
  r.fd.runtime.runFor(1);
  EXPECT_EQ(r.form.statusLine.caption, MixerConnection::kLostNote);
  EXPECT_EQ(r.app.remote().status().mixer, "none");
  EXPECT_EQ(r.app.remote().refusal(RemoteAction::Dim)->message,
            "the sound server has gone; Tavo waits for it to come back");
  EXPECT_FALSE(r.form.Command2.enabled);
  EXPECT_FALSE(r.form.Check2.enabled);
  EXPECT_TRUE(std::filesystem::exists(record));
  EXPECT_EQ(r.fd.mixer.values[FakeMixer::kMasterVolumeId], 5u);

  const int openings = r.fd.mixer.openings;
  r.fd.runtime.at(3, [&r] { r.fd.mixer.gone = false; });
  r.fd.runtime.runFor(2 + 4 + 1);
  EXPECT_EQ(r.fd.mixer.openings, openings + 2) << "at 2 s and then 4 s later";
  EXPECT_EQ(r.fd.mixer.values[FakeMixer::kMasterVolumeId], 40u);
  EXPECT_EQ(r.form.statusLine.caption,
            "Volume put back to 40 %: the sound server did not answer when Tavo gave it back.");
  EXPECT_EQ(r.app.remote().status().mixer, "open");
  EXPECT_TRUE(r.form.Command2.enabled);
  EXPECT_FALSE(std::filesystem::exists(record));
}

// A window closed while the sound server does not answer leaves the level to put back on record
// for the next start.
TEST(MixerConnection, AClosedWindowWhoseLevelCannotBeWrittenLeavesItOnRecord) {
  Rig r;
  r.app.Form_Load();
  r.form.menu[2].onClick();  // "Toggle dim": on
  r.fd.mixer.stalled = true;
  r.app.Form_Unload();
  std::ifstream in(r.folder.path() + "/tavo.restore", std::ios::binary);
  const std::optional<CrashRestore::Record> record =
      CrashRestore::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->putBack, 40);
  EXPECT_TRUE(record->names(5));
}

// A dim pressed as the sound server stops answering has read no level to give back: it does not
// start, and so cannot end by writing one it never read.
TEST(MixerConnection, ADimWhoseLevelCannotBeReadDoesNotStart) {
  Rig r;
  r.app.Form_Load();
  r.fd.mixer.stalled = true;
  r.form.Command2.click();  // "dim AD vol"
  r.fd.mixer.answer();
  r.fd.runtime.runFor(120);
  EXPECT_TRUE(r.fd.mixer.writes.empty());
  EXPECT_EQ(r.fd.mixer.values[FakeMixer::kMasterVolumeId], 40u);
}

// The same for "call radio", whose end comes after the server answers again: without a level
// read it leaves the volume alone, and the program still starts.
TEST(MixerConnection, CallRadioWithoutALevelReadLeavesTheVolumeAlone) {
  Rig r;
  r.app.Form_Load();
  r.form.state.radiopath = "radio-tuner";
  r.fd.mixer.stalled = true;
  r.fd.runtime.at(1, [&r] { r.fd.mixer.answer(); });
  r.form.Command6.click();
  r.fd.runtime.runFor(10);
  EXPECT_EQ(r.fd.launcher.started, (std::vector<std::string>{"radio-tuner"}));
  EXPECT_TRUE(r.fd.mixer.writes.empty());
  EXPECT_EQ(r.fd.mixer.values[FakeMixer::kMasterVolumeId], 40u);
}

// The same for the scan's mute: its end, after the server answers again, writes nothing.
TEST(MixerConnection, AMuteWithoutALevelReadEndsWithoutWritingOne) {
  Rig r;
  r.app.Form_Load();
  r.fd.mixer.stalled = true;
  r.app.mute().onmute();
  r.fd.mixer.answer();
  r.fd.runtime.runFor(1);
  r.app.mute().unmute();
  r.app.Form_Unload();
  EXPECT_TRUE(r.fd.mixer.writes.empty());
  EXPECT_EQ(r.fd.mixer.values[FakeMixer::kMasterVolumeId], 40u);
}

}  // namespace
}  // namespace tavo
