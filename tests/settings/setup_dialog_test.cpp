// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setup_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "window/accessible_names.h"

namespace tavo {
namespace {

// Checks the setup dialog first on its own and then as the main form's button opens it. The tests
// act as the user by setting the fields' texts and clicking the controls, then look at the shared
// state and at whether the dialog asked to close. Values go from the state into the fields at
// Form_Load and return when OK or save is clicked, while Cancel copies nothing. The state belongs
// to the caller, which is how one dialog passes its values on to the next.
SharedState sharedValues() {
  SharedState state;
  state.wamppath = "/usr/bin/music-player";
  state.tvpath = "tv-program";
  state.radiopath = "radio -q";
  state.playerpath = "video-player --fs";
  state.skey1 = "{F5}";
  state.skey2 = "^p";
  return state;
}

// The pointer to a member lets one search serve both the default and the cancel flag. Controls
// that are not buttons are passed over, the first match wins, and nullptr means that no button has
// the flag.
Button* buttonWhere(const Form& form, bool Button::*flag) {
  for (Control* c : form.controls())
    if (auto* b = dynamic_cast<Button*>(c); b && b->*flag) return b;
  return nullptr;
}

TEST(SetupDialogTest, HasItsCaptionSizeAndControls) {
  SharedState state;
  setup dlg(state);
  EXPECT_EQ(dlg.caption, "Setup");
  EXPECT_EQ(dlg.clientWidth, 6435);
  EXPECT_EQ(dlg.clientHeight, 3795);
  EXPECT_TRUE(dlg.font.bold);

  struct Expected {
    const char* name;
    Control::Kind kind;
    std::string caption;
    Place place;
  };
  // The order counts, as entries are matched to the dialog's controls by index. A place lists
  // left, top, width and height.
  const std::vector<Expected> expected = {
      {"Label1(0)", Control::Kind::Label, "winamp path", {105, 105, 1230, 240}},
      {"Text1", Control::Kind::TextBox, "", {105, 420, 3570, 285}},
      {"Label1(1)", Control::Kind::Label, "tv path", {105, 735, 1230, 240}},
      {"Text2", Control::Kind::TextBox, "", {105, 1005, 3570, 285}},
      {"Label1(2)", Control::Kind::Label, "player path", {105, 1320, 1230, 240}},
      {"Text4(0)", Control::Kind::TextBox, "", {105, 1545, 3570, 285}},
      {"Label1(3)", Control::Kind::Label, "skey1", {105, 1815, 1230, 240}},
      {"Text4(1)", Control::Kind::TextBox, "", {105, 2040, 1185, 285}},
      {"Label1(4)", Control::Kind::Label, "skey2", {1725, 1860, 1230, 240}},
      {"Text4(2)", Control::Kind::TextBox, "", {1725, 2085, 1230, 285}},
      {"Check1",
       Control::Kind::CheckBox,
       "dim only the programs Tavo starts and drives",
       {105, 2460, 6200, 285}},
      {"cmd0", Control::Kind::Button, "OK", {120, 2880, 735, 375}},
      {"Command1", Control::Kind::Button, "Cancel", {960, 2880, 735, 375}},
      {"Command3", Control::Kind::Button, "save", {1800, 2880, 735, 375}},
  };
  // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
  ASSERT_EQ(dlg.controls().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Control& c = *dlg.controls()[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.kind, e.kind) << e.name;
    EXPECT_EQ(c.place.left, e.place.left) << e.name;
    EXPECT_EQ(c.place.top, e.place.top) << e.name;
    EXPECT_EQ(c.place.width, e.place.width) << e.name;
    EXPECT_EQ(c.place.height, e.place.height) << e.name;
    // The caption is not reached through the Control base, so each kind that has one is cast to
    // its own type. Text boxes match none of the casts, and their empty caption is not compared.
    if (auto* label = dynamic_cast<const Label*>(&c)) {
      EXPECT_EQ(label->caption, e.caption);
    }
    if (auto* button = dynamic_cast<const Button*>(&c)) {
      EXPECT_EQ(button->caption, e.caption);
    }
    if (auto* box = dynamic_cast<const CheckBox*>(&c)) {
      EXPECT_EQ(box->caption, e.caption);
    }
  }
  // Enter and Esc both press "OK".
  EXPECT_EQ(buttonWhere(dlg, &Button::isDefault), &dlg.cmd0);
  EXPECT_EQ(buttonWhere(dlg, &Button::isCancel), &dlg.cmd0);
}

TEST(SetupDialogTest, EachFieldIsNamedByItsLabel) {
  SharedState state;
  setup dlg(state);
  using Names = std::map<std::string, std::string>;
  // Comparing the whole map also catches a name that is missing or additional, not just a wrong
  // one.
  EXPECT_EQ(test::expectEveryControlNamed(dlg),
            (Names{{"Text1", "winamp path"},
                   {"Text2", "tv path"},
                   {"Text4(0)", "player path"},
                   {"Text4(1)", "skey1"},
                   {"Text4(2)", "skey2"},
                   {"Check1", "dim only the programs Tavo starts and drives"},
                   {"cmd0", "OK"},
                   {"Command1", "Cancel"},
                   {"Command3", "save"}}));
}

TEST(SetupDialogTest, LoadShowsTheSharedValues) {
  SharedState state = sharedValues();
  setup dlg(state);
  // The dialog is built directly and never shown here, so the test makes this call itself to fill
  // the fields.
  dlg.Form_Load();
  EXPECT_EQ(dlg.Text1.text, "/usr/bin/music-player");
  EXPECT_EQ(dlg.Text2.text, "tv-program");
  EXPECT_EQ(dlg.Text4_0.text, "video-player --fs");
  EXPECT_EQ(dlg.Text4_1.text, "{F5}");
  EXPECT_EQ(dlg.Text4_2.text, "^p");
}

TEST(SetupDialogTest, ButtonsCopyWhatTheySay) {
  const SharedState before = sharedValues();
  SharedState edited = before;
  edited.wamppath = " wamp, edited ";
  edited.tvpath = "";
  edited.playerpath = "other-player";
  edited.skey1 = "";
  edited.skey2 = "%{F4}";
  edited.dimprograms = 1;

  // Types the same texts that `edited` holds, so the two have to be changed together.
  auto type = [](setup& dlg) {
    dlg.Text1.text = " wamp, edited ";
    dlg.Text2.text = "";
    dlg.Text4_0.text = "other-player";
    dlg.Text4_1.text = "";
    dlg.Text4_2.text = "%{F4}";
    dlg.Check1.click();
  };
  struct Case {
    const char* name;
    std::function<void(setup&)> user;
    // Refers to `before` or `edited`, which both live until the test ends.
    const SharedState& after;
  };
  const std::vector<Case> cases = {
      {"OK",
       [&](setup& d) {
         type(d);
         d.cmd0.click();
       },
       edited},
      {"Enter",
       [&](setup& d) {
         type(d);
         // No key is sent: the test clicks the button that carries the flag for Enter. The Esc
         // case does the same with the cancel flag.
         buttonWhere(d, &Button::isDefault)->click();
       },
       edited},
      {"Esc",
       [&](setup& d) {
         type(d);
         buttonWhere(d, &Button::isCancel)->click();
       },
       edited},
      {"Cancel",
       [&](setup& d) {
         type(d);
         d.Command1.click();
       },
       before},
      {"save then Cancel",
       [&](setup& d) {
         type(d);
         d.Command3.click();
         // Typed after save, so it must not reach the state: Cancel keeps what save has copied,
         // "other-player", but adds nothing to it.
         d.Text4_0.text = "typed after save";
         d.Command1.click();
       },
       edited},
  };
  for (const Case& c : cases) {
    // A new copy for each case, because the dialog writes into the state it was given.
    SharedState state = before;
    setup dlg(state);
    dlg.Form_Load();
    c.user(dlg);
    EXPECT_TRUE(dlg.closeRequested()) << c.name;
    EXPECT_EQ(state.wamppath, c.after.wamppath) << c.name;
    EXPECT_EQ(state.tvpath, c.after.tvpath) << c.name;
    EXPECT_EQ(state.playerpath, c.after.playerpath) << c.name;
    EXPECT_EQ(state.skey1, c.after.skey1) << c.name;
    EXPECT_EQ(state.skey2, c.after.skey2) << c.name;
    // The dialog has no field for this path, so no button may change it, not even one that copies
    // the rest.
    EXPECT_EQ(state.radiopath, "radio -q") << c.name;
  }
}

TEST(SetupDialogTest, SaveKeepsTheDialogOpen) {
  SharedState state = sharedValues();
  setup dlg(state);
  dlg.Form_Load();
  dlg.Text2.text = "kdetv";
  dlg.Command3.click();
  // Save copies at once, as OK does, but must not ask for the dialog to close.
  EXPECT_FALSE(dlg.closeRequested());
  EXPECT_EQ(state.tvpath, "kdetv");
}

TEST(SetupDialogTest, SetupButtonOpensAFreshDialogEachTime) {
  FakeDesktop fake;
  MainController app(fake.desktop, {});
  Form1& form = app.form;
  form.state.tvpath = "tv-program";

  std::string shownFirst, shownSecond;
  // Scripts play the user while a modal dialog is open, so both are queued before the clicks that
  // open the dialogs. The cast to a reference throws if another kind of window is shown.
  fake.dialogs.formScripts.push_back([&](ModalWindow& f) {
    auto& dlg = dynamic_cast<setup&>(f);
    shownFirst = dlg.Text2.text;
    dlg.Text2.text = "kdetv";
    dlg.cmd0.click();
  });
  fake.dialogs.formScripts.push_back([&](ModalWindow& f) {
    auto& dlg = dynamic_cast<setup&>(f);
    // Read before anything is typed, so it shows what the second dialog loaded by itself.
    shownSecond = dlg.Text2.text;
    dlg.Command1.click();
  });
  form.Command5a.click();
  form.Command5a.click();

  EXPECT_EQ(fake.dialogs.formsShown, (std::vector<std::string>{"Setup", "Setup"}));
  EXPECT_EQ(shownFirst, "tv-program");
  // The second dialog starts with the text the first one stored through OK, having received it by
  // way of the form's state.
  EXPECT_EQ(shownSecond, "kdetv");
  EXPECT_EQ(form.state.tvpath, "kdetv");
}

}  // namespace
}  // namespace tavo
