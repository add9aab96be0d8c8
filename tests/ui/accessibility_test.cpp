// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a screen reader finds them: walked through AT-SPI on the accessibility bus of the
// test session by a client of the project's own (support/atspi_walk), as Orca walks them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/fixture_log.h"
#include "report/work_log.h"
#include "ui/real_window.h"
#include "ui/report_window.h"
#include "ui/when_modal_shows.h"
#include "window/accessible_names.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;

// Runs a separate walker process against this program's accessible tree, reads its tab-separated
// output into records and checks their names, roles, states and descriptions. walk() returns the
// tree as one flat list in which depth alone carries the nesting; windowNamed() cuts a top-level
// window out of it, and the census and find() work on that cut. A walk is a snapshot, so the tests
// bring the form or dialog into the wanted state first and walk afterwards. What find() returns
// points into the vector it was given, which must outlive the pointer.
struct Accessible {
  int depth = 0;
  QString role, name, description;
  QStringList states, actions;
  QString value;
  bool has(const char* state) const { return states.contains(QLatin1String(state)); }
};

// This program's accessible tree as the walker prints it, oldest ancestor first.
std::vector<Accessible> walk() {
  QProcess walker;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Set in the walker's copy of the environment only; this process keeps its own.
  environment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"),
                     qEnvironmentVariable("TAVO_TEST_ACCESSIBILITY_BUS"));
  walker.setProcessEnvironment(environment);
  walker.start(QStringLiteral(TAVO_ATSPI_WALK), {QString::number(::getpid())});
  // It asks this process, which answers from its event loop: the wait must handle events.
  const bool ended = test::waitUntil([&] { return walker.state() == QProcess::NotRunning; }, 60s);
  // Not fatal: after a timeout the lines printed so far are still parsed, and QProcess kills a
  // walker that is still running when it is destroyed.
  EXPECT_TRUE(ended) << "the walk did not end";
  EXPECT_EQ(walker.exitCode(), 0) << walker.readAllStandardError().toStdString();
  std::vector<Accessible> tree;
  for (const QString& line : QString::fromUtf8(walker.readAllStandardOutput()).split('\n')) {
    const QStringList f = line.split('\t');
    // Fields are taken by position: depth, role, name, description, states, actions, value. The
    // split keeps empty fields, so the positions hold; a shorter line, such as the empty piece
    // after the last newline, is dropped before f[6] could be read past its end.
    if (f.size() < 7) continue;
    // SkipEmptyParts makes an empty field an empty list, not a list of one empty string.
    tree.push_back({f[0].toInt(), f[1], f[2], f[3], f[4].split(',', Qt::SkipEmptyParts),
                    f[5].split(',', Qt::SkipEmptyParts), f[6]});
  }
  return tree;
}

// The objects of the top-level window named `title`, the window itself first.
std::vector<Accessible> windowNamed(const std::vector<Accessible>& tree, const QString& title) {
  std::vector<Accessible> window;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    // Only depth 1 starts a window, so a deeper object that happens to carry the same title does
    // not.
    if (tree[i].depth != 1 || tree[i].name != title) continue;
    window.push_back(tree[i]);
    // What a window holds follows it directly, so the run ends at the next depth of 1 or less: of
    // the depths 1, 2, 3, 2, 1 the first four are taken. Two windows of the same title would both
    // end up in the result, and no match leaves it empty.
    for (std::size_t j = i + 1; j < tree.size() && tree[j].depth > 1; ++j)
      window.push_back(tree[j]);
  }
  return window;
}

// What a user acts on or reads as data; the rest (panels, labels, separators) only hold or tell.
const std::set<QString> kControlRoles = {
    "push button", "toggle button",   "check box", "radio button", "combo box",
    "text",        "entry",           "spin box",  "spin button",  "link",
    "menu item",   "check menu item", "list",      "table",        "scroll bar",
    "slider",      "page tab",        "chart",     "image"};
const std::set<QString> kDataRoles = {"list item",  "table cell",          "column header",
                                      "row header", "table column header", "table row header"};

// One letter is enough: "II" passes, while "<->", "5" and an empty name do not.
bool readsAsWords(const QString& name) {
  return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
}

struct Census {
  int controls = 0;
  QStringList unnamed;
};

// Every control has a name in words, none the same as another's in its window (the parts of a
// drop-down list or a spinner may share its name); data items (a list's entries, a table's cells)
// have a name at all.
Census expectEveryControlNamed(const std::vector<Accessible>& window) {
  // An empty window would pass with a count of 0, so the callers make sure first that the window
  // was found.
  Census census;
  std::map<QString, QString> seen;
  int compositeDepth = -1;  // inside a drop-down list or a spinner: its parts
  for (const Accessible& a : window) {
    // Ends the composite at the first object no deeper than it: after a combo box at depth 3, a
    // list at 4 is a part and a button at 3 is not. This has to come before the role tests, which
    // skip objects that may also end it.
    if (compositeDepth >= 0 && a.depth <= compositeDepth) compositeDepth = -1;
    if (kDataRoles.count(a.role)) {
      EXPECT_FALSE(a.name.isEmpty()) << a.role.toStdString() << " without a name";
      // Data items are neither counted nor compared with each other, as cells may well repeat a
      // text.
      continue;
    }
    if (!kControlRoles.count(a.role)) continue;
    ++census.controls;
    if (!readsAsWords(a.name)) census.unnamed << a.role + " \"" + a.name + "\"";
    // Parts have been counted and checked for words by now; they are spared only the test for
    // duplicates.
    if (compositeDepth >= 0) continue;
    if (a.role == "combo box" || a.role == "spin box") compositeDepth = a.depth;
    // emplace leaves an existing entry as it is, so on a clash `where` still holds the role of the
    // earlier control for the message.
    const auto [where, first] = seen.emplace(a.name, a.role);
    EXPECT_TRUE(first) << "a " << a.role.toStdString() << " and a " << where->second.toStdString()
                       << " are both \"" << a.name.toStdString() << "\"";
  }
  EXPECT_TRUE(census.unnamed.isEmpty()) << census.unnamed.join(", ").toStdString();
  return census;
}

// Role and name must both match exactly; the first match in tree order wins, and null means there
// is none.
const Accessible* find(const std::vector<Accessible>& window, const char* role, const char* name) {
  for (const Accessible& a : window)
    if (a.role == QLatin1String(role) && a.name == QString::fromUtf8(name)) return &a;
  return nullptr;
}

class Accessibility : public ::testing::Test {
 protected:
  // The members below are built before SetUp runs, so a skipped test has still opened its window.
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("TAVO_TEST_ACCESSIBILITY_BUS"))
      GTEST_SKIP() << "TAVO_TEST_ACCESSIBILITY_BUS is not set: run the tests through scripts/test";
  }
  // The order of these three matters: the window is built on the mixer, and the form is a
  // reference into the window, so each must come after what it uses.
  test::QuietMixer mixer;
  test::RealWindow real{mixer};
  Form1& form = real.form;
};

TEST_F(Accessibility, EveryControlOfTheMainWindowHasANameAndSaysWhatItIs) {
  const std::vector<Accessible> window = windowNamed(walk(), "Tavo 1.0");
  ASSERT_FALSE(window.empty()) << "the main window is not on the accessibility bus";
  const Census census = expectEveryControlNamed(window);
  RecordProperty("controls", census.controls);
  // Each control of the form is there under the name its state gives it.
  for (const Control* control : form.controls())
    if (test::isInteractive(*control)) {
      // The name is worked out from the control's present state, and any object of the window may
      // carry it; the role is not compared here.
      const QString name = QString::fromStdString(accessibleNameOf(*control));
      EXPECT_TRUE(std::any_of(window.begin(), window.end(),
                              [&](const Accessible& a) { return a.name == name; }))
          << control->name << " \"" << name.toStdString() << "\"";
    }

  struct Expected {
    const char* role;
    const char* name;
  };
  // The loop above takes its names from accessibleNameOf and would agree with a wrong one; these
  // literals pin the wording and the role.
  const Expected expected[] = {
      {"text", "dim ad [min]"},
      {"text", "scan duration [sec]"},
      {"text", "flyTV ID"},
      {"push button", "dock the window at the side"},
      {"push button", "find the music player again"},
      {"push button", "swap dim and no dim"},
      {"spin box", "step dim [min]"},
      {"push button", "dim [min] up"},
      {"push button", "no dim [min] down"},
      {"combo box", "dim and no dim pairs"},
      {"combo box", "work type"},
      {"push button", "stop sound"},
      {"menu item", "key"},
      {"menu item", "About"},
  };
  for (const Expected& e : expected)
    EXPECT_NE(find(window, e.role, e.name), nullptr) << e.role << " \"" << e.name << "\"";
  const Accessible* spinner = find(window, "spin box", "step dim [min]");
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->value, "1") << "its field's number";
  EXPECT_TRUE(spinner->has("focusable")) << "reached with Tab";
  const Accessible* swap = find(window, "push button", "swap dim and no dim");
  ASSERT_NE(swap, nullptr);
  EXPECT_TRUE(swap->has("focusable"));
  EXPECT_TRUE(swap->actions.contains("Press"));
  const Accessible* dimAd = find(window, "push button", "dim AD vol");
  ASSERT_NE(dimAd, nullptr);
  EXPECT_TRUE(dimAd->description.contains("to level [%]")) << "what the caption leaves out";
}

// A pause is told as the pressed state of its button, whatever the caption draws.
TEST_F(Accessibility, ThePauseButtonsAreToldApartAndAPauseIsAState) {
  FormView::handle([&] {
    form.Command5[2].click();  // 5 minutes
    form.Command5[5].click();  // pause
  });
  ASSERT_EQ(form.Command5[5].caption, "II");
  const std::vector<Accessible> window = windowNamed(walk(), "Tavo 1.0");
  const Accessible* countdown = nullptr;
  const Accessible* countUp = nullptr;
  for (const Accessible& a : window) {
    if (a.name == "pause countdown") countdown = &a;
    if (a.name == "pause count-up") countUp = &a;
    // "II" consists of letters and would pass readsAsWords, so the caption has to be ruled out by
    // itself.
    EXPECT_NE(a.name, "II") << a.role.toStdString();
  }
  ASSERT_TRUE(countdown && countUp);
  EXPECT_TRUE(countdown->has("checked")) << "paused";
  EXPECT_FALSE(countUp->has("checked"));
}

TEST_F(Accessibility, SetupsFieldsAreNamedByTheirLabels) {
  std::vector<Accessible> dialog;
  // Set up before the click, because Setup can only be walked while it is open. The records are
  // copies, so they can be checked after the dialog has gone.
  const test::WhenModalShows inSetup([&](QWidget* shown) {
    dialog = windowNamed(walk(), "Setup");
    shown->findChild<QPushButton*>("cmd0")->click();
  });
  test::clickWidget(real.widget("Command5a"));
  // The click comes through the X server, so the dialog opens and is walked during this wait,
  // which is as long as the walk's own limit.
  ASSERT_TRUE(test::waitUntil([&] { return !dialog.empty(); }, 60s)) << "Setup was not walked";
  const Census census = expectEveryControlNamed(dialog);
  EXPECT_EQ(census.controls, 9) << "five fields, the dim's choice and three buttons";
  for (const char* field : {"winamp path", "tv path", "player path", "skey1", "skey2"})
    EXPECT_NE(find(dialog, "text", field), nullptr) << field;
  const Accessible* skey1 = find(dialog, "text", "skey1");
  ASSERT_NE(skey1, nullptr);
  EXPECT_TRUE(skey1->description.contains("OFF-ON pdvd")) << "what the keys are for";
  const Accessible* dim = find(dialog, "check box", "dim only the programs Tavo starts and drives");
  ASSERT_NE(dim, nullptr);
  EXPECT_TRUE(dim->description.contains("master volume")) << "what the other choice is";
}

TEST_F(Accessibility, AboutsRequestAndLinkAreNamed) {
  std::vector<Accessible> about;
  const test::WhenModalShows inAbout([&](QWidget* shown) {
    about = windowNamed(walk(), shown->windowTitle());
    shown->close();
  });
  // Calls the menu's handler directly. No wait follows, so the check below relies on the handler
  // returning only after the callback has walked and closed the window.
  FormView::handle(form.menu[5].onClick);  // "About"
  ASSERT_FALSE(about.empty()) << "About was not walked";
  expectEveryControlNamed(about);
  const Accessible* link = find(about, "link", "click to get help page");
  ASSERT_NE(link, nullptr) << "the help page's link is a link";
  EXPECT_TRUE(link->has("focusable"));
  EXPECT_TRUE(link->actions.contains("Press"));
  EXPECT_NE(find(about, "text", "support request"), nullptr);
}

// The report's table is named, and the chart says its numbers and that the table holds them.
TEST_F(Accessibility, TheReportsTableAndChartAreNamedAndTheChartTellsItsNumbers) {
  TestFolder logFolder;
  const std::string path = logFolder.path() + "/tavo.log";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // ReportWindow gets the path. The log is dated from today, to fall within the seven days set
  // below.
  std::ofstream(path, std::ios::binary) << test::fixtureLog(localToday());
  ReportWindow report(path);
  report.setRangeDays(7);
  report.show();
  ASSERT_TRUE(test::waitUntil([&] { return report.isVisible(); }));
  const std::vector<Accessible> window = windowNamed(walk(), report.windowTitle());
  ASSERT_FALSE(window.empty()) << "the report window is not on the accessibility bus";
  expectEveryControlNamed(window);
  const Accessible* table = find(window, "table", "work types");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->description.contains("chart")) << "says it holds the chart's numbers";
  const Accessible* chart = nullptr;
  // Only the start of the chart's name is fixed here, so find(), which wants the whole name, does
  // not serve.
  for (const Accessible& a : window)
    if (a.name.startsWith("minutes per day")) chart = &a;
  ASSERT_NE(chart, nullptr) << "the chart has a name";
  // The total and its parts are both told: 90 + 30 = 120.
  for (const char* told : {"120 minutes", "elec 90", "vb 30"})
    EXPECT_TRUE(chart->description.contains(told))
        << told << " in " << chart->description.toStdString();
}

}  // namespace
}  // namespace tavo
