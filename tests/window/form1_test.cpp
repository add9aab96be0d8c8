// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"
#include "window/accessible_names.h"
#include "window/module1.h"

namespace tavo {
namespace {

// Drives a started main window on the fake desktop and checks what start-up, the scan lock,
// docking, the menu, closing, the spinners and the layout leave behind. The fixture sets the
// temporary folder and a master volume on the fakes before it runs Form_Load, because start-up
// reads its surroundings there. A test then acts through the form's controls or handlers and reads
// the outcome from the form, from what the fakes recorded, or from tavo.ini in that folder. Time
// is virtual and comes from fd.runtime, so a wait of 100 seconds costs no real time.
class Form1Test : public ::testing::Test {
 protected:
  Form1Test() {
    fd.system.folder = folder.path();
    fd.mixer.addMasterVolume(0, 65535, 26200);
    app.Form_Load();
  }
  std::string iniPath() const { return folder.path() + "/tavo.ini"; }

  // The order of these members matters: app is built from fd.desktop and form refers into app, so
  // each must come after the one it uses. Destruction runs the other way round, which keeps the
  // fakes and the folder alive until the controller is gone.
  TestFolder folder;
  FakeDesktop fd;
  MainController app{fd.desktop, {"help@tavo.example", "help.html"}};
  Form1& form = app.form;
};

TEST_F(Form1Test, StartsWithOnlyDimEnabledOfTheBusyLockAndNoTimer) {
  EXPECT_TRUE(form.Command2.enabled);
  EXPECT_FALSE(form.Command3.enabled);
  EXPECT_FALSE(form.Command4.enabled);
  EXPECT_FALSE(form.Command6.enabled);
  EXPECT_TRUE(form.Command10.enabled) << "call pdvd";
  EXPECT_EQ(fd.runtime.activeTimers(), 0);
  for (WindowTimer* t : {&form.Timer1, &form.Timer2, &form.Timer2a, &form.Timer3, &form.Timer4})
    EXPECT_FALSE(t->enabled());
  EXPECT_TRUE(fd.mixer.isOpen);
  EXPECT_EQ(form.state.declined, 0);
  EXPECT_EQ(form.state.mutedflag, 0);
  EXPECT_TRUE(fd.mixer.writes.empty()) << "start-up must not touch the volume";
  EXPECT_TRUE(fd.launcher.started.empty());
  EXPECT_TRUE(fd.dialogs.boxes.empty()) << "a missing tavo.ini is not reported";
  EXPECT_FALSE(std::filesystem::exists(iniPath())) << "the file appears at the first close";
}

// No scan has set scanmode here, so the stop only puts stopflag at -1. Timer1 is switched on by
// hand to show that this path leaves it running.
TEST_F(Form1Test, StopBeforeAnyScanOnlyRaisesTheFlag) {
  form.Timer1.setEnabled(true);
  form.Command1_Click();
  EXPECT_EQ(form.state.stopflag, -1);
  EXPECT_FALSE(form.Command3.enabled);
  EXPECT_TRUE(form.Timer1.enabled());
}

TEST_F(Form1Test, StopOnceAScanHasStartedReleasesTheLockAndStopsTheScanTimer) {
  // Setting scanmode and calling disa1 by hand stands for a scan under way. The stop leaves
  // scanmode at 1, so a later stop still takes this path.
  form.state.scanmode = 1;
  form.busyLock.disa1();
  form.Timer1.setEnabled(true);
  form.menu[1].onClick();  // Ctrl+T
  EXPECT_EQ(form.state.stopflag, -1);
  for (Button* b : {&form.Command2, &form.Command3, &form.Command4, &form.Command6})
    EXPECT_TRUE(b->enabled) << b->name;
  EXPECT_FALSE(form.Timer1.enabled());
  EXPECT_EQ(form.state.scanmode, 1);
}

TEST_F(Form1Test, DockAlternatesBetweenTwoNarrowPlaces) {
  struct Step {
    int width, left;
    const char* captionAfter;
  };
  // The caption decides which place comes next: "<" leads to width 2745 and turns into ">", and
  // ">" leads to width 3915 and turns into "<". The third step repeats the first and so proves the
  // cycle closes.
  const Step steps[] = {{3915, 8000, "<"}, {2745, 8955, ">"}, {3915, 8000, "<"}};
  for (const Step& step : steps) {
    form.Command8.click();
    EXPECT_TRUE(form.geometry.set);
    EXPECT_EQ(form.geometry.width, step.width);
    EXPECT_EQ(form.geometry.height, 8625);
    EXPECT_EQ(form.geometry.left, step.left);
    EXPECT_EQ(form.geometry.top, 180);
    EXPECT_EQ(form.Command8.caption, step.captionAfter);
  }
  form.Command8.caption = "?";
  // A width that neither place uses, so that any move by the click would show.
  form.geometry.width = 1;
  form.Command8.click();
  EXPECT_EQ(form.geometry.width, 1) << "any other caption does nothing";
}

// A field is named by its label; a control whose caption is a symbol, blank or shared says what it
// does, the dock button what its next click does.
TEST_F(Form1Test, EveryControlHasANameOfItsOwnForScreenReaders) {
  // The helper already checks that names have letters and are not shared. The table below pins the
  // wording where the caption alone would not tell, and at() throws if a listed control is not
  // among the interactive ones.
  const std::map<std::string, std::string> names = test::expectEveryControlNamed(form);
  const std::pair<const char*, const char*> expected[] = {
      {"Text1(0)", "dim ad [min]"},
      {"Text1(1)", "scan duration [sec]"},
      {"Text2", "flyTV ID"},
      {"Text1(5)", "no dim [min]"},
      {"UpDown1", "step dim [min]"},
      {"Label2", "swap dim and no dim"},
      {"Command11", "find the music player again"},
      {"Command5(5)", "pause countdown"},
      {"Command9(1)", "pause count-up"},
      {"Command9(3)", "stop sound"},
      {"Command8", "dock the window at the side"},
      {"Command2", "dim AD vol"},
  };
  for (const auto& [control, name] : expected) EXPECT_EQ(names.at(control), name) << control;
  EXPECT_EQ(form.UpDown1.upName(), "dim [min] up");
  EXPECT_EQ(form.UpDown2.downName(), "no dim [min] down");

  // The name follows the caption: after one click it is "<", so the name tells of the narrowing
  // that comes next.
  form.Command8.click();
  EXPECT_EQ(accessibleNameOf(form.Command8), "narrow the docked window to one column");
  form.Command8.click();
  EXPECT_EQ(accessibleNameOf(form.Command8), "dock the window at the side");
}

TEST_F(Form1Test, MenuHasSixItemsWithShortcutsAndTogglesRunTheBoxHandlers) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"mute", "Ctrl+M"},        {"stop", "Ctrl+T"},           {"Toggle dim", "Ctrl+D"},
      {"Toggle play", "Ctrl+P"}, {"clear flashing", "Ctrl+L"}, {"About", ""}};
  // Must stop the test on a mismatch, since the loop indexes the menu by the expected size.
  ASSERT_EQ(form.menu.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(form.menu[i].caption, expected[i].first);
    EXPECT_EQ(form.menu[i].shortcut, expected[i].second);
  }

  // Recorders replace the box handlers and note the value at the moment they run. Check2 gives 1
  // and then 0, Check3 gives 10 + 1 = 11, so the value has changed before the handler is called.
  std::vector<int> seen;
  form.Check2.onClick = [&] { seen.push_back(form.Check2.value); };
  form.Check3.onClick = [&] { seen.push_back(10 + form.Check3.value); };
  form.menu[2].onClick();
  form.menu[2].onClick();
  form.menu[3].onClick();
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 11}));
}

TEST_F(Form1Test, MuteDoesNothing) {
  form.menu[0].onClick();
  EXPECT_EQ(form.state.stopflag, 0);
  EXPECT_TRUE(fd.mixer.writes.empty());
  EXPECT_EQ(form.Check2.value, 0);
  EXPECT_TRUE(fd.dialogs.boxes.empty());
  EXPECT_TRUE(fd.dialogs.formsShown.empty());
}

// The menu item calls the button's onClick directly, so the enabled flag does not hold it back.
// The ASSERT keeps the test meaningful should the button ever start enabled.
TEST_F(Form1Test, ClearFlashingRunsTheStopSoundActionWhileItsButtonIsDisabled) {
  int runs = 0;
  form.Command9[3].onClick = [&] { ++runs; };
  ASSERT_FALSE(form.Command9[3].enabled);
  form.menu[4].onClick();
  EXPECT_EQ(runs, 1);
}

TEST_F(Form1Test, SetupAndAboutOpenModally) {
  form.Command5a.click();
  form.menu[5].onClick();
  ASSERT_EQ(fd.dialogs.formsShown.size(), 2u);
  EXPECT_EQ(fd.dialogs.formsShown[0], "Setup");
}

TEST_F(Form1Test, ClosingInsideAWaitShutsDownOnceAndEndsTheWait) {
  // The close is an event that waitsec itself has to pump at second 2; without a check for the
  // closed window the wait would run on to 100.
  fd.runtime.at(2, [&] { app.Form_Unload(); });
  form.module1().waitsec(100);
  EXPECT_NEAR(fd.runtime.now(), 2.0, 0.01) << "the wait ends when the window closes";
  EXPECT_FALSE(fd.mixer.isOpen);
  ASSERT_TRUE(std::filesystem::exists(iniPath()));

  // With the file removed, a second shutdown would betray itself by writing it again.
  std::filesystem::remove(iniPath());
  app.Form_Unload();
  EXPECT_FALSE(std::filesystem::exists(iniPath())) << "the shutdown runs once";
}

TEST_F(Form1Test, ClosingRestoresWhatRunningFeaturesRegisteredLatestFirstBeforeTheMixerCloses) {
  std::vector<std::string> order;
  bool mixerOpenDuringRestore = false;
  form.restoresOnClose.set("cycle", [&] { order.push_back("cycle"); });
  form.restoresOnClose.set("gone", [&] { order.push_back("gone"); });
  form.restoresOnClose.set("dim", [&] {
    order.push_back("dim");
    // Noted inside the callback, because after Form_Unload the mixer is closed whatever the order
    // was.
    mixerOpenDuringRestore = fd.mixer.isOpen;
  });
  form.restoresOnClose.clear("gone");
  app.Form_Unload();
  EXPECT_EQ(order, (std::vector<std::string>{"dim", "cycle"}));
  EXPECT_TRUE(mixerOpenDuringRestore);
}

TEST_F(Form1Test, SpinnersStepByOneBetweenZeroAndThirty) {
  struct Case {
    const char* text;
    bool up;
    const char* after;
  };
  // Text is read as a number, "abc" as 0, and a fraction is dropped, not rounded: "7.6" down gives
  // 6. A value out of range is brought to the limit before the step, so "45" down gives 30 - 1 =
  // 29.
  const Case cases[] = {{"1", true, "2"},   {"29", true, "30"},  {"30", true, "30"},
                        {"45", true, "30"}, {"1", false, "0"},   {"0", false, "0"},
                        {"abc", true, "1"}, {"7.6", false, "6"}, {"45", false, "29"}};
  for (const Case& c : cases) {
    form.Text1_4.text = c.text;
    c.up ? form.UpDown1.up() : form.UpDown1.down();
    EXPECT_EQ(form.Text1_4.text, c.after) << c.text << (c.up ? " up" : " down");
  }
  form.Text1_5.text = "3";
  form.UpDown2.up();
  EXPECT_EQ(form.Text1_5.text, "4");
}

TEST_F(Form1Test, ControlsStandAtTheirDesignPlaces) {
  struct Expected {
    const char* name;
    Place place;
    // A null pointer means the caption is not compared; "" is compared and demands an empty
    // caption.
    const char* caption;
  };
  const Expected expected[] = {
      {"Command2", {585, 45, 990, 465}, "dim AD vol"},
      {"Command1", {1080, 2280, 915, 420}, "STOP"},
      {"Label1(1)", {120, 3795, 1230, 360}, "scan        duration [sec]"},
      {"Check3", {1320, 6600, 1215, 255}, "OFF-ON play"},
      {"Command9(3)", {4680, 7680, 510, 285}, ""},
      {"Combo2", {2880, 7320, 1005, 315}, nullptr},
  };
  for (const Expected& e : expected) {
    Control* c = form.find(e.name);
    ASSERT_NE(c, nullptr) << e.name;
    EXPECT_EQ(c->place.left, e.place.left) << e.name;
    EXPECT_EQ(c->place.top, e.place.top) << e.name;
    EXPECT_EQ(c->place.width, e.place.width) << e.name;
    EXPECT_EQ(c->place.height, e.place.height) << e.name;
    // The kind is tested before each cast, since the static_cast is valid only for a control that
    // really is of that type.
    if (e.caption && c->kind == Control::Kind::Button) {
      EXPECT_EQ(static_cast<Button*>(c)->caption, e.caption);
    }
    if (e.caption && c->kind == Control::Kind::Label) {
      EXPECT_EQ(static_cast<Label*>(c)->caption, e.caption);
    }
    if (e.caption && c->kind == Control::Kind::CheckBox) {
      EXPECT_EQ(static_cast<CheckBox*>(c)->caption, e.caption);
    }
  }
  EXPECT_EQ(form.Combo2.items, (std::vector<std::string>{"elec", "relax", "stock", "vb", "xl"}));
  EXPECT_EQ(form.Text2.text, "2424");
  EXPECT_EQ(form.Text4, "1");
  EXPECT_EQ(form.Label4, "1");
}

}  // namespace
}  // namespace tavo
