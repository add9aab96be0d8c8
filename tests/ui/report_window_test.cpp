// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report window on the test display, on a log of the project's own.
#include "ui/report_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHelpEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "report/fixture_log.h"
#include "report/report_command.h"
#include "report/report_format.h"
#include "report/work_log_line.h"
#include "ui/desktop_look.h"
#include "ui/real_window.h"
#include "ui/report_window_loader.h"
#include "ui/when_modal_shows.h"
#include "ui/x11_input.h"
#include "window/contrast.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;

using namespace std::chrono;

// The stream is a temporary, so the line is flushed and the file closed before the call returns; a
// window watching the path can read it in full from then on. Append mode keeps earlier lines and
// creates a missing file, which the missing-log test relies on. Callers pass the line without its
// ending, since the CR LF is added here.
void append(const std::string& path, const std::string& line) {
  std::ofstream(path, std::ios::binary | std::ios::app) << line << "\r\n";
}

// Each bar set's label with its minutes per day, oldest day first.
std::map<QString, QList<qreal>> bars(const ReportWindow& window) {
  std::map<QString, QList<qreal>> values;
  for (QBarSet* set : window.series()->barSets()) {
    // The reference creates the label's list on first use and fills it in place. Two sets with one
    // label would run together into a single longer list, so comparing with the expected map also
    // catches a doubled label.
    QList<qreal>& list = values[set->label()];
    for (int i = 0; i < set->count(); ++i) list.append(set->at(i));
  }
  return values;
}

// The table's rows as shown: work type, periods, minutes, share.
std::vector<QStringList> rows(const ReportWindow& window) {
  std::vector<QStringList> shown;
  QTableWidget* table = window.table();
  for (int row = 0; row < table->rowCount(); ++row) {
    QStringList cells;
    // Each cell must hold an item, because its text is read without a null check. The rows come
    // out in the table's current sort order, so tests can compare the order as well as the
    // content.
    for (int column = 0; column < table->columnCount(); ++column)
      cells << table->item(row, column)->text();
    shown.push_back(cells);
  }
  return shown;
}

TEST(ReportWindow, ShowsTheBarsAndTableOfTheLogAndFollowsItWhileOpen) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  const sys_days today = localToday();
  std::ofstream(path, std::ios::binary) << test::fixtureLog(today);

  ReportWindow window(path);
  window.setRangeDays(7);
  window.show();
  ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));

  using Bars = std::map<QString, QList<qreal>>;
  EXPECT_EQ(bars(window), (Bars{{"elec", {0, 0, 0, 0, 0, 45, 90}},
                                {"vb", {0, 0, 0, 0, 0, 0, 30}},
                                {"xl", {0, 0, 0, 0, 12.5, 0, 0}},
                                {"งานบ้าน", {0, 60, 0, 0, 0, 0, 0}}}));
  const auto markers = window.chart()->legend()->markers();
  ASSERT_EQ(markers.size(), 4);
  EXPECT_TRUE(markers[0]->isVisible() && window.chart()->legend()->isVisible());

  // Sorted by minutes, most first; numbers sort as numbers, not as their texts.
  using Rows = std::vector<QStringList>;
  EXPECT_EQ(rows(window), (Rows{{"elec", "2", "135", "56.8 %"},
                                {"งานบ้าน", "1", "60", "25.3 %"},
                                {"vb", "1", "30", "12.6 %"},
                                {"xl", "1", "12.5", "5.3 %"}}));
  window.table()->sortByColumn(2, Qt::AscendingOrder);
  EXPECT_EQ(rows(window).front().front(), "xl");
  EXPECT_EQ(rows(window).back().front(), "elec");
  window.table()->sortByColumn(0, Qt::AscendingOrder);
  EXPECT_EQ(rows(window).front().front(), "elec");

  QLabel* problems = window.problems();
  EXPECT_TRUE(problems->isVisible());
  EXPECT_EQ(problems->text(), "2 lines could not be read");
  EXPECT_TRUE(problems->toolTip().startsWith("lines 3, 8 of "))
      << problems->toolTip().toStdString();

  // Hovering today's bar tells its total and its parts.
  const QString todayText = QString::fromStdString(formatLogDate(today));
  const QString expectedTip = todayText + ": 120 minutes\nelec: 90\nvb: 30";
  EXPECT_TRUE(window.barToolTip(6).endsWith(expectedTip)) << window.barToolTip(6).toStdString();
  emit window.series()->hovered(true, 6, window.series()->barSets().front());
  EXPECT_TRUE(test::waitUntil([&] { return QToolTip::text() == window.barToolTip(6); }));
  emit window.series()->hovered(false, 6, window.series()->barSets().front());

  // A period logged while the window is open, then a new work type.
  append(path, "25\t0:25:00\t" + todayText.toStdString() + "\tvb");
  EXPECT_TRUE(test::waitUntil([&] { return bars(window)["vb"].back() == 55; }));
  EXPECT_EQ(rows(window), (Rows{{"elec", "2", "135", "51.4 %"},
                                {"vb", "2", "55", "20.9 %"},
                                {"xl", "1", "12.5", "4.8 %"},
                                {"งานบ้าน", "1", "60", "22.9 %"}}))
      << "the table follows, in the order it was sorted";
  append(path, "10\t0:10:00\t" + todayText.toStdString() + "\trelax");
  ASSERT_TRUE(test::waitUntil([&] { return window.series()->count() == 5; }));
  EXPECT_EQ(bars(window)["relax"], (QList<qreal>{0, 0, 0, 0, 0, 0, 10}));
  EXPECT_EQ(window.summary().totalMinutes, 237.5 + 25 + 10);

  // A log written anew and put in place under the same name is followed too.
  const std::string fresh = folder.path() + "/tavo.log.new";
  std::ofstream(fresh, std::ios::binary)
      << "40\t0:40:00\t" << todayText.toStdString() << "\txl\r\n";
  std::filesystem::rename(fresh, path);
  ASSERT_TRUE(test::waitUntil([&] { return window.series()->count() == 1; }));
  EXPECT_EQ(bars(window), (Bars{{"xl", {0, 0, 0, 0, 0, 0, 40}}}));
  EXPECT_FALSE(problems->isVisible()) << "the new log reads in full";
  append(path, "5\t0:05:00\t" + todayText.toStdString() + "\txl");
  EXPECT_TRUE(test::waitUntil([&] { return bars(window)["xl"].back() == 45; }));

  // The longer ranges take the older days in.
  std::ofstream(path, std::ios::binary) << test::fixtureLog(today);
  ASSERT_TRUE(test::waitUntil([&] { return window.summary().totalPeriods == 5; }));
  window.setRangeDays(30);
  EXPECT_EQ(window.series()->barSets().front()->count(), 30);
  EXPECT_EQ(bars(window)["vb"][20], 120) << "nine days back";
  window.setRangeDays(365);
  EXPECT_EQ(window.series()->barSets().front()->count(), 365);
  EXPECT_EQ(window.summary().totalMinutes, 357.5);
}

// Following a growing log takes at most a hundredth of a core: a look that took longer, with its
// drawing, waits longer for the next, up to a minute.
TEST(ReportWindow, TheNextLookAtAGrowingLogWaitsAHundredTimesWhatTheLastTook) {
  for (const auto& [seconds, pauseMs] : std::initializer_list<std::pair<double, int>>{
           {0.001, 5000}, {0.050, 5000}, {0.080, 8000}, {0.25, 25000}, {2.0, 60000}})
    EXPECT_EQ(ReportWindow::followIntervalMsAfter(seconds), pauseMs) << seconds;
}

// A window that followed a log as it grew shows what one opened on the grown log shows, to the
// pixel: the bars set in place are those a new chart would draw.
TEST(ReportWindow, FollowingALogDrawsWhatOpeningItDraws) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  const sys_days today = localToday();
  std::ofstream(path, std::ios::binary) << test::fixtureLog(today);
  ReportWindow followed(path);
  followed.setRangeDays(30);
  followed.show();
  ASSERT_TRUE(test::waitUntil([&] { return followed.isVisible(); }));
  const std::string todayText = formatLogDate(today);
  append(path, "25\t0:25:00\t" + todayText + "\tvb");
  ASSERT_TRUE(test::waitUntil([&] { return bars(followed)["vb"].back() == 55; }));
  // The tallest bar grows: the scale changes with it.
  append(path, "400\t6:40:00\t" + todayText + "\telec");
  ASSERT_TRUE(test::waitUntil([&] { return bars(followed)["elec"].back() == 490; }));

  ReportWindow opened(path);
  opened.setRangeDays(30);
  opened.move(followed.pos());
  opened.show();
  ASSERT_TRUE(test::waitUntil([&] { return opened.isVisible(); }));
  opened.resize(followed.size());
  QCoreApplication::processEvents();
  EXPECT_EQ(bars(opened), bars(followed));
  EXPECT_EQ(rows(opened), rows(followed));
  EXPECT_EQ(opened.chartDescription(), followed.chartDescription());
  EXPECT_TRUE(opened.grab().toImage() == followed.grab().toImage()) << "the windows differ";
}

// The window is built before the file exists, so it must notice a file being created as well as
// one being changed. A missing log counts as empty and not as a problem to report.
TEST(ReportWindow, OpensOnAMissingLogAndShowsItOnceItIsWritten) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  ReportWindow window(path);
  window.show();
  EXPECT_EQ(window.series()->count(), 0);
  EXPECT_FALSE(window.problems()->isVisible());
  append(path, "90\t1:30:00 AM\t" + formatLogDate(localToday()) + "\telec");
  // It has to be an assertion: without the elec set, the lookup below would give an empty list, on
  // which back() is not allowed.
  ASSERT_TRUE(test::waitUntil([&] { return window.series()->count() == 1; }));
  EXPECT_EQ(bars(window)["elec"].back(), 90);
}

// Counts the events of one type that reach an object.
struct EventCounter : QObject {
  EventCounter(QObject* watched, QEvent::Type type) : type(type) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type) ++count;
    return false;
  }
  QEvent::Type type;
  int count = 0;
};

// The pointer resting on a bar of one work type keeps its tooltip: the view's rest asks the scene,
// which has none of its own and would hide the bar's.
TEST(ReportWindow, ABarOfOneWorkTypeKeepsTellingItsMinutesWhileThePointerRestsOnIt) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  const std::string today = formatLogDate(localToday());
  append(path, "45\t0:45:00\t" + today + "\telec");
  ReportWindow window(path);
  window.setRangeDays(7);
  window.show();
  ASSERT_TRUE(test::waitUntil([&] { return window.isActiveWindow(); }));
  QChartView* view = window.findChild<QChartView*>("chart");
  ASSERT_NE(view, nullptr);
  // The middle of today's bar, on the screen.
  const QPointF onChart = window.chart()->mapToPosition(QPointF(6, 22.5), window.series());
  const QPoint onView = view->mapFromScene(window.chart()->mapToScene(onChart));
  test::movePointer(view->viewport(), onView);
  ASSERT_TRUE(test::waitUntil([&] { return QToolTip::isVisible(); })) << "hovering shows it";
  EXPECT_EQ(QToolTip::text(), window.barToolTip(6));
  EXPECT_TRUE(QToolTip::text().endsWith("45 minutes\nelec: 45")) << QToolTip::text().toStdString();

  EventCounter askedTheScene(window.chart()->scene(), QEvent::GraphicsSceneHelp);
  QHelpEvent rest(QEvent::ToolTip, onView, view->viewport()->mapToGlobal(onView));
  QApplication::sendEvent(view->viewport(), &rest);
  EXPECT_EQ(askedTheScene.count, 0) << "the scene would hide the bar's tooltip";
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), window.barToolTip(6));
  test::movePointer(view->viewport(), QPoint(2, 2));
  EXPECT_TRUE(test::waitUntil([&] { return !QToolTip::isVisible(); })) << "leaving hides it";
}

Rgb rgbOf(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

// In the desktop's dark palette and large font the chart is no white card: its background, its
// labels and the legend follow the palette, its text the font, and the last day's label stays in
// view; what went wrong reading the log keeps 4.5:1 against the window.
TEST(ReportWindow, TheChartFollowsADarkPaletteAndALargeFontAndKeepsTheLastLabelInView) {
  test::DesktopPalette dark(test::darkPalette());
  QFont large(QStringLiteral("DejaVu Sans"));
  large.setPointSize(18);
  test::DesktopFont font(large);
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  std::ofstream(path, std::ios::binary) << test::fixtureLog(localToday());
  ReportWindow window(path);
  window.setRangeDays(7);
  window.show();
  ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));

  const QPalette& palette = QApplication::palette();
  QChart* chart = window.chart();
  EXPECT_EQ(chart->backgroundBrush().color(), palette.color(QPalette::Base));
  auto* days = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
  auto* minutes = chart->axes(Qt::Vertical).value(0);
  ASSERT_TRUE(days && minutes);
  const Rgb background = rgbOf(palette.color(QPalette::Base));
  for (const QColor& text : {days->labelsBrush().color(), minutes->labelsBrush().color(),
                             minutes->titleBrush().color(), chart->legend()->labelColor()})
    EXPECT_GE(contrastRatio(rgbOf(text), background), 4.5);
  EXPECT_EQ(days->labelsFont().pointSize(), 18);
  EXPECT_GE(contrastRatio(rgbOf(window.problems()->palette().color(QPalette::WindowText)),
                          rgbOf(palette.color(QPalette::Window))),
            4.5);

  // The last label, centred under today's bar, ends inside the view.
  auto* view = window.findChild<QChartView*>("chart");
  const QString today = QString::fromStdString(formatLogDate(localToday())).left(5);
  for (const int range : {7, 30}) {
    window.setRangeDays(range);
    const QString last = days->categoriesLabels().last();
    EXPECT_TRUE(last.endsWith(today)) << last.toStdString();
    const qreal centre = chart->mapToPosition(QPointF(range - 1, 0), window.series()).x();
    const qreal halfWidth = QFontMetricsF(days->labelsFont()).horizontalAdvance(last) / 2;
    const QPoint end = view->mapFromScene(chart->mapToScene(QPointF(centre + halfWidth, 0)));
    EXPECT_LT(end.x(), view->viewport()->width()) << range << " days: the last label is cut off";
  }
}

TEST(ReportWindow, TheMenuEntryOpensOneWindowOnTheProgramsLog) {
  // Declared ahead of the window that is given it, so that it is destroyed after the window.
  NoMixer noMixer;
  test::RealWindow real(noMixer);
  // The window's library stands beside the built program.
  real.system.executable = std::filesystem::path(TAVO_BINARY).parent_path();
  append(real.folder.path() + "/tavo.log",
         "90\t1:30:00 AM\t" + formatLogDate(localToday()) + "\telec");
  auto* entry = real.window.findChild<QAction*>("report");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "report");
  entry->trigger();
  // The report window is looked up as a child of the main window, so its parent has to be the main
  // window for this and the later lookups to work.
  auto* report = real.window.findChild<ReportWindow*>();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->isVisible());
  EXPECT_EQ(report->summary().totalMinutes, 90);
  entry->trigger();
  EXPECT_EQ(real.window.findChildren<ReportWindow*>().size(), 1) << "the open one is raised";
  report->close();
  // Closing must destroy the window and not just hide it, since a hidden child would still be
  // found. The report pointer is dangling once this wait succeeds.
  EXPECT_TRUE(test::waitUntil([&] { return real.window.findChild<ReportWindow*>() == nullptr; }));
  entry->trigger();
  EXPECT_NE(real.window.findChild<ReportWindow*>(), nullptr) << "and opens again once closed";
}

TEST(ReportWindow, WithoutItsLibraryTheMenuEntrySaysSoAndTheWindowGoesOn) {
  NoMixer noMixer;
  test::RealWindow real(noMixer);
  // A folder of the program's own with no library beside it (nor, on a test machine, installed),
  // then with a file of that name that is no library.
  const std::string bin = real.folder.path() + "/bin";
  std::filesystem::create_directories(bin);
  real.system.executable = bin;
  const std::string library = bin + "/" + kReportWindowLibrary;
  struct Case {
    std::string file;  // put beside the program, as it is named; none when empty
    std::string says;
  };
  for (const Case& c :
       {Case{"", std::string(kReportWindowLibrary) + " is in none of " + bin + ", "},
        // That of another version, as after an upgrade: never loaded.
        Case{bin + "/libtavo-report-window-0.9.so", "start Tavo again"}, Case{library, library}}) {
    if (!c.file.empty()) std::ofstream(c.file) << "not a library\n";
    QString title, text;
    const test::WhenModalShows answer([&](QWidget* box) {
      title = box->windowTitle();
      if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) text = label->text();
      test::pressKey("Return");
    });
    real.window.findChild<QAction*>("report")->trigger();
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(title, "Tavo");
    EXPECT_TRUE(text.startsWith("The report window cannot be opened: ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(c.says))) << text.toStdString();
    EXPECT_EQ(real.window.findChild<ReportWindow*>(), nullptr);
  }
  EXPECT_TRUE(real.window.isVisible());
  // The main window still answers the user, once the closed box has handed it the focus back.
  real.window.activateWindow();
  ASSERT_TRUE(test::waitUntil([&] { return real.window.isActiveWindow(); }));
  test::pressCtrl('t');
  EXPECT_TRUE(test::waitUntil([&] { return real.form.state.stopflag == -1; })) << "Ctrl+T is STOP";
}

// Five weeks of work as a person logs it: the axis labels a few days, the legend every type, and no
// label is cut. TAVO_REPORT_SCREENSHOT=/tmp/report saves /tmp/report-7.png, -30 and -365 to look
// at.
TEST(ReportWindow, AFewWeeksOfWorkHaveReadableDayLabelsAndALegendPerType) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  const sys_days today = localToday();
  const char* types[] = {"elec", "vb", "xl", "stock", "relax"};
  for (int back = 34; back >= 0; --back) {
    // Days run from oldest to newest, Sundays left out. Lengths and types follow a fixed formula,
    // giving one to three periods of 20 to 119 minutes a day. For back = 34 there are 1 + 34 % 3 =
    // 2 periods: 20 + 1258 % 100 = 78 minutes of relax, then 20 + 1311 % 100 = 31 minutes of vb.
    const sys_days day = today - days(back);
    if (weekday(day) == Sunday) continue;
    for (int k = 0; k < 1 + back % 3; ++k)
      append(path, std::to_string(20 + (back * 37 + k * 53) % 100) + "\t\t" + formatLogDate(day) +
                       "\t" + types[(back + k * 2) % 5]);
  }
  ReportWindow window(path);
  window.show();
  ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));
  window.grab();  // lays the chart out

  // The cast gives null for any other kind of axis, so the assertion below also fixes the axis
  // type that the label checks need.
  auto* axis = qobject_cast<QCategoryAxis*>(window.chart()->axes(Qt::Horizontal).front());
  ASSERT_NE(axis, nullptr);
  const QStringList labels = axis->categoriesLabels();
  EXPECT_GE(labels.size(), 4);
  EXPECT_LE(labels.size(), 7);
  // The newest label need not be on today: with only a few labels across the range it may fall up
  // to three days earlier. The first five characters of the log's date are what the axis shows.
  QStringList lastDays;
  for (int back = 0; back < 4; ++back)
    lastDays << QString::fromStdString(formatLogDate(today - days(back))).left(5);
  EXPECT_TRUE(lastDays.contains(labels.back())) << labels.join(' ').toStdString();
  EXPECT_EQ(window.chart()->legend()->markers().size(), 5);
  const double plotWidth = window.chart()->plotArea().width();
  // Spread over 30 days, more than 15 units a day means a plot wider than 450.
  EXPECT_GT(plotWidth / 30, 15) << "bars a person can point at";
  EXPECT_EQ(window.table()->rowCount(), 5);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 4; ++column) {
      // A text counts as uncut when its width in the table's font fits the cell's visible
      // rectangle.
      const QRect cell = window.table()->visualItemRect(window.table()->item(row, column));
      const QFontMetrics metrics(window.table()->font());
      EXPECT_LE(metrics.horizontalAdvance(window.table()->item(row, column)->text()), cell.width())
          << row << "," << column;
    }
  if (const char* shot = std::getenv("TAVO_REPORT_SCREENSHOT")) {
    for (const int range : ReportWindow::kRanges) {
      window.setRangeDays(range);
      QCoreApplication::processEvents();  // the chart lays itself out on the event loop
      window.grab().save(QStringLiteral("%1-%2.png").arg(shot).arg(range));
    }
  }
}

// Maps each charted label to its bar colour, so colours can be compared across reloads and range
// changes whatever order the sets are in.
std::map<QString, QColor> colors(const ReportWindow& window) {
  std::map<QString, QColor> byLabel;
  for (QBarSet* set : window.series()->barSets()) byLabel[set->label()] = set->color();
  return byLabel;
}

// Sixteen types, the empty one and one named like it among them, and then a new one that sorts
// first. TAVO_REPORT_SCREENSHOT=/tmp/report saves /tmp/report-many.png to look at.
TEST(ReportWindow, TypesKeepTheirColoursAndManyShareAnOtherBarWithTheirNamesOnHover) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  const std::string today = formatLogDate(localToday());
  std::vector<std::string> types = {"", "(no work type)", "café"};
  // Adds "type 0" to "type 12" to the three special names. Minutes fall from 100 for the first
  // type to 85 for the last, so no two types tie and the grouping is predictable.
  for (int t = 0; types.size() < 16; ++t) types.push_back("type " + std::to_string(t));
  for (std::size_t t = 0; t < types.size(); ++t)
    append(path, std::to_string(100 - t) + "\t\t" + today + "\t" + types[t]);
  ReportWindow window(path);
  window.setRangeDays(7);
  window.resize(960, 680);
  window.show();
  ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));

  const auto before = colors(window);
  // Sixteen types less the six grouped ones leave ten with a bar of their own, and the shared bar
  // makes eleven. As the map is keyed by label, a repeated label would make it too small.
  ASSERT_EQ(before.size(), ReportWindow::kChartTypes + 1);
  ASSERT_TRUE(before.count("other"));
  EXPECT_EQ(bars(window)["other"].back(), 90 + 89 + 88 + 87 + 86 + 85) << "the six smallest";
  std::set<QRgb> distinct;
  for (const auto& [label, color] : before) distinct.insert(color.rgb());
  EXPECT_EQ(distinct.size(), before.size()) << "no colour twice";
  // The empty type and the type really called "(no work type)" must stay apart, so one label is
  // plain and the other is in quotes.
  EXPECT_TRUE(before.count("(no work type)") && before.count("\"(no work type)\""));
  const QString tip = window.barToolTip(6);
  EXPECT_TRUE(tip.contains("\ntype 12: 85"))
      << "a grouped type is named on hover: " << tip.toStdString();

  QTableWidget* table = window.table();
  // Only the chart groups small types; the table keeps a row for each of the sixteen.
  ASSERT_EQ(table->rowCount(), 16);
  for (int row = 0; row < table->rowCount(); ++row) {
    QTableWidgetItem* name = table->item(row, 0);
    EXPECT_EQ(name->font().italic(), name->text() == "(no work type)") << row;
  }
  if (const char* shot = std::getenv("TAVO_REPORT_SCREENSHOT")) {
    QCoreApplication::processEvents();
    window.grab().save(QStringLiteral("%1-many.png").arg(shot));
  }

  append(path, "500\t\t" + today + "\taaa");
  ASSERT_TRUE(test::waitUntil([&] { return colors(window).count("aaa") == 1; }));
  // At 500 minutes the new type takes a bar of its own, so the smallest type that had one, "type
  // 6" with 91 minutes, joins the shared bar. Only labels known from before are compared; each
  // must keep its colour although the order of the sets has changed.
  for (const auto& [label, color] : colors(window)) {
    if (before.count(label)) {
      EXPECT_EQ(color, before.at(label)) << label.toStdString();
    }
  }
  EXPECT_EQ(colors(window).size(), ReportWindow::kChartTypes + 1);
  window.setRangeDays(30);
  for (const auto& [label, color] : colors(window)) {
    if (before.count(label)) {
      EXPECT_EQ(color, before.at(label)) << label.toStdString() << " over 30 days";
    }
  }
}

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// line endings as written, so outputs compare byte for byte.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The shipped program prints the report of the log beside it with no display and no sound server
// to reach: it opens neither.
TEST(ReportCommandLine, TheProgramPrintsEachFormatWithoutADisplayOrSoundServer) {
  TestFolder folder;
  const std::string program = folder.path() + "/tavo";
  std::filesystem::copy_file(TAVO_BINARY, program);
  const std::string log = folder.path() + "/tavo.log";
  std::ofstream(log, std::ios::binary) << test::fixtureLog(localToday());
  const std::string out = folder.path() + "/out", err = folder.path() + "/err";
  const auto run = [&](const std::string& args) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
        "PULSE_SERVER=unix:/nonexistent '" +
        program + "' --report " + args + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::pair<std::string, ReportRequest> cases[] = {
      {"", {}},
      {"--days 7 --format table", {7, ReportFormat::Table}},
      {"--format csv --days 10", {10, ReportFormat::Csv}},
      {"--days=3 --format csv --days 5", {5, ReportFormat::Csv}},
      {"--format=json", {30, ReportFormat::Json}},
  };
  for (const auto& [args, request] : cases) {
    std::ostringstream expectedOut, expectedErr;
    ASSERT_EQ(runReportCommand(request, log, localToday(), expectedOut, expectedErr), 0);
    EXPECT_EQ(run(args), 0) << args << ": " << readFile(err);
    EXPECT_EQ(readFile(out), expectedOut.str()) << args;
    EXPECT_EQ(readFile(err), expectedErr.str()) << args;
  }
  EXPECT_NE(readFile(out).find("\"unreadLines\": [3, 8]"), std::string::npos);
  // A report that cannot be written out is a failure, on a full disk as on a closed pipe.
  const int full = std::system(("'" + program + "' --report --days 36525 >/dev/full").c_str());
  EXPECT_TRUE(WIFEXITED(full) && WEXITSTATUS(full) == 1) << full;

  for (const auto& [args, message] : std::initializer_list<std::pair<const char*, const char*>>{
           {"--days seven", "tavo: --days needs a whole number"},
           {"--days", "tavo: --days needs a value"},
           {"--format", "tavo: --format needs a value"},
           {"--weeks 2", "tavo: unknown argument \"--weeks\" for --report"},
           {"--dim", "tavo: unknown argument \"--dim\" for --report"},
           {"7", "tavo: unknown argument \"7\" for --report"}}) {
    EXPECT_EQ(run(args), 2) << args;
    EXPECT_EQ(readFile(out), "") << args;
    EXPECT_EQ(readFile(err).rfind(message, 0), 0u) << readFile(err);
    EXPECT_NE(readFile(err).find("usage: tavo --report [--days N] [--format table|csv|json]"),
              std::string::npos)
        << readFile(err);
  }
}

// Qt takes the desktop's language into the process; the report's numbers stay those of scripts.
TEST(ReportCommandLine, TheNumbersKeepTheirPointOnAGermanDesktop) {
  const char* locales = std::getenv("TAVO_TEST_LOCPATH");
  ASSERT_NE(locales, nullptr) << "no de_DE.UTF-8: run the tests through scripts/test";
  TestFolder folder;
  const std::string program = folder.path() + "/tavo";
  std::filesystem::copy_file(TAVO_BINARY, program);
  const std::string today = formatLogDate(localToday());
  // The total is 45.5 + 15 = 60.5 minutes and the share of elec is 45.5 / 60.5 = 75.2 %, so the
  // minutes, the total and the share all have a decimal that a German locale would print with a
  // comma.
  std::ofstream(workLogPath(folder.path()), std::ios::binary)
      << "45.5\t12:45:30 AM\t" << today << "\telec\r\n15\t12:15:00 AM\t" << today << "\tvb\r\n";
  const std::string out = folder.path() + "/out";
  // LC_ALL overrides the other locale variables, and LOCPATH tells the C library where to find the
  // German locale, which need not be installed on the system.
  const std::string command = "env -u QT_QPA_PLATFORM LC_ALL=de_DE.UTF-8 LOCPATH='" +
                              std::string(locales) + "' '" + program +
                              "' --report --format json --days 1 >'" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string json = readFile(out);
  EXPECT_NE(json.find("\"minutes\": 60.5,"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"type\": \"elec\", \"periods\": 1, \"minutes\": 45.5, \"share\": 75.2}"),
            std::string::npos)
      << json;
  // The first comma of the output must be one that ends a line. A decimal comma ahead of it would
  // be followed by a digit, and the two positions would differ.
  EXPECT_EQ(json.find(','), json.find(",\n")) << "no decimal comma: " << json;
}

}  // namespace
}  // namespace tavo
