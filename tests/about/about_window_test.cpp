// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/about_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "window/accessible_names.h"

namespace tavo {
namespace {

// Holds everything the window refers to, so a test can set up the fake system first, then open the
// window and inspect both.
class AboutWindowTest : public ::testing::Test {
 protected:
  // Each call builds a new window on the same volumeSerial, which the window updates; a second
  // opening therefore sees what the first one stored.
  std::unique_ptr<UserForm2> open() {
    return std::make_unique<UserForm2>(fake.system, module1, build, volumeSerial);
  }

  // Declaration order matters: module1 is constructed from fake and state, so both must come
  // before it.
  FakeDesktop fake;
  SharedState state;
  Module1 module1{fake.runtime, fake.system, state, [] { return false; }};
  BuildInfo build{"help@tavo.example", "file:///usr/share/tavo/help.html"};
  std::int32_t volumeSerial = 0;
};

// Splits at each CR and keeps the rest after the last one, even when empty: "a\rb\r" gives "a",
// "b" and "". Text without a CR comes back as a single line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (auto cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
    lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Computes the number with installationId itself, so the tests using it check which serial reached
// the text, not the formula.
std::string serialLine(std::int32_t serial) {
  return "S/W serial : " + std::to_string(installationId(serial));
}

TEST_F(AboutWindowTest, ShowsFeedbackTextAndSupportRequestExactly) {
  fake.system.serials["/"] = 0x12345678u;
  const auto form = open();

  EXPECT_EQ(form->Label1.caption,
            "Any comment / feedback / need support\r"
            "  or need additional feature to match your requirement \r"
            "\r"
            "  please mail to  help@tavo.example");

  const std::vector<std::string> request = {
      "=== If you found problem and need support ,pls copy below text to mail message and fill "
      "some information for quickly analyse the problem ===",
      "",
      "I'm using Tavo 1.0 ,need support as below detail",
      "",
      serialLine(0x12345678),
      "",
      "Pls mark to match your PC spec",
      "___ Winxp   ___ Windows 2000  ___ Window NT     Other : ___________ ",
      "",
      "Problem",
      "",
      "",
      "",
      "",
      "ลักษณะของปัญหา",
      "___  เกิดทุกครั้ง      ___  ไม่แน่นอน",
      "",
      "- ช่วย capture หน้าจอ ตอนเกิดปัญหา  แนบเป็นไฟล์ภาพมาด้วยครับ",
  };
  // Every line ends in a CR, the last one included, so a missing closing CR fails the comparison.
  std::string expected;
  for (const std::string& line : request) expected += line + "\r";
  EXPECT_EQ(form->TextBox1.text, expected);

  const auto lines = linesOf(form->TextBox1.text);
  // An assertion that stops the test, because the lines below index into the vector.
  ASSERT_EQ(lines.size(), 19u);  // 18 lines and the empty rest after the closing CR
  EXPECT_EQ(lines.back(), "");
  // Counted from 1, as a reader counts lines: 11 to 14 are the blank space under "Problem", at
  // indexes 10 to 13.
  for (int line = 11; line <= 14; ++line) EXPECT_EQ(lines[line - 1], "") << "line " << line;
  EXPECT_EQ(form->TextBox1.text.find('\n'), std::string::npos);
}

TEST_F(AboutWindowTest, LaysOutItsControls) {
  const auto form = open();
  EXPECT_FALSE(form->caption.empty());
  EXPECT_EQ(form->clientWidth, 7170);
  EXPECT_EQ(form->clientHeight, 6015);

  struct Expected {
    std::string name;
    Place place;
    double points;
    bool underline;
  };
  const Expected table[] = {
      {"Label1", {120, 120, 5160, 1200}, 9.75, false},
      {"Label2", {5160, 840, 1920, 360}, 9.75, true},
      {"Label3", {5160, 120, 1920, 600}, 8.25, false},
      {"TextBox1", {120, 1320, 6960, 4455}, 8.25, false},
  };
  // The loop looks up only the names in the table; comparing the counts first is what catches an
  // additional control.
  ASSERT_EQ(form->controls().size(), std::size(table));
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    const Control* control = form->find(e.name);
    // Stops here when the name is unknown, before the pointer is used.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->place.left, e.place.left);
    EXPECT_EQ(control->place.top, e.place.top);
    EXPECT_EQ(control->place.width, e.place.width);
    EXPECT_EQ(control->place.height, e.place.height);
    EXPECT_EQ(control->font.family, "Tahoma");
    EXPECT_DOUBLE_EQ(control->font.pointSize, e.points);
    EXPECT_EQ(control->font.underline, e.underline);
  }
  EXPECT_EQ(form->Label2.caption, "click to get help page");
  EXPECT_EQ(form->Label3.caption, "Tavo 1.0: free software, GNU GPL version 3 or later");
  using Names = std::map<std::string, std::string>;
  EXPECT_EQ(test::expectEveryControlNamed(*form),
            (Names{{"Label2", "click to get help page"}, {"TextBox1", "support request"}}));
  EXPECT_TRUE(form->TextBox1.multiLine);
  EXPECT_TRUE(form->TextBox1.scrollBars);
}

// One combination of answers for the two paths, with the paths expected to be asked, in order, and
// the serial expected to be kept.
struct SerialCase {
  std::string name;
  std::optional<std::uint32_t> root;  // nothing: the query fails
  std::optional<std::uint32_t> home;
  std::vector<std::string> queries;
  std::int32_t serial;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface, since the fixture already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class AboutSerialFallback : public AboutWindowTest,
                            public ::testing::WithParamInterface<SerialCase> {};

TEST_P(AboutSerialFallback, ReadsRootThenHome) {
  const SerialCase& c = GetParam();
  // A path left out of the map makes its query fail, which differs from an entry of 0.
  if (c.root) fake.system.serials["/"] = *c.root;
  if (c.home) fake.system.serials["/home"] = *c.home;

  const auto form = open();

  EXPECT_EQ(fake.system.serialQueries, c.queries);
  EXPECT_EQ(volumeSerial, c.serial);
  // Index 4 is the fifth line of the request, the one with the serial.
  EXPECT_EQ(linesOf(form->TextBox1.text)[4], serialLine(c.serial));
}

// A root serial of 0 counts like a failed query and leads on to /home. When that fails too, the
// serial stays 0. The first case has its top bit set, so 0xA1B2C3D4 must arrive as the negative
// number -1582119980 with its bits unchanged, and /home must not be asked although it has an
// answer. The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    AboutWindow, AboutSerialFallback,
    ::testing::Values(
        SerialCase{
            "RootNonzero", 0xA1B2C3D4u, 0x1111u, {"/"}, static_cast<std::int32_t>(0xA1B2C3D4u)},
        SerialCase{"RootZero", 0u, 0x2222u, {"/", "/home"}, 0x2222},
        SerialCase{"RootFails", std::nullopt, 0x3333u, {"/", "/home"}, 0x3333},
        SerialCase{"RootZeroHomeFails", 0u, std::nullopt, {"/", "/home"}, 0},
        SerialCase{"BothFail", std::nullopt, std::nullopt, {"/", "/home"}, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(AboutWindowTest, SecondOpeningKeepsTheFirstReading) {
  fake.system.serials["/"] = 0x0BADF00Du;
  const std::string first = open()->TextBox1.text;

  // With no serials left, any reading during the second opening fails, so the number it shows can
  // only be the stored one. Clearing the query list limits the last check to that opening.
  fake.system.serials.clear();
  fake.system.serialQueries.clear();
  const auto second = open();

  EXPECT_EQ(volumeSerial, 0x0BADF00D);
  EXPECT_EQ(linesOf(second->TextBox1.text)[4], serialLine(0x0BADF00D));
  EXPECT_EQ(second->TextBox1.text, first);
  // The earlier serial is not 0, so the fallback drive is not asked.
  EXPECT_EQ(fake.system.serialQueries, std::vector<std::string>{"/"});
}

TEST(AboutInstallationId, IsFixedAcrossBuilds) {
  // Users quote this number to support: it must not change between builds.
  EXPECT_EQ(installationId(0), -2009994911);
  // These literals are what reveals a change to the formula, because the other tests take their
  // expected number from installationId. The inputs cover zero, both signs and a mixed bit
  // pattern.
  EXPECT_EQ(installationId(1), 644414825);
  EXPECT_EQ(installationId(-1), -644350616);
  EXPECT_EQ(installationId(0x12345678), -190932170);
}

TEST_F(AboutWindowTest, HelpLinkOpensHelpPageOnly) {
  fake.system.serials["/"] = 7u;
  const auto form = open();
  // Opening the window has already asked for the serial; the list is emptied so that the check
  // below concerns the click alone.
  fake.system.serialQueries.clear();

  form->Label2.click();

  // Exactly one address is opened, the one from the build information. The checks after it rule
  // out side effects: no serial query, no file append, no started program, no message box and no
  // request to close the window.
  EXPECT_EQ(fake.system.opened, std::vector<std::string>{build.helpurl});
  EXPECT_TRUE(fake.system.serialQueries.empty());
  EXPECT_TRUE(fake.system.appended.empty());
  EXPECT_TRUE(fake.launcher.started.empty());
  EXPECT_TRUE(fake.dialogs.boxes.empty());
  EXPECT_FALSE(form->closeRequested());
}

}  // namespace
}  // namespace tavo
