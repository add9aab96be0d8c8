// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>
#include <string>
#include <unordered_map>

#include "report/work_log_follower.h"

class QChart;
class QChartView;
class QCategoryAxis;
class QComboBox;
class QLabel;
class QStackedBarSeries;
class QTableWidget;
class QValueAxis;

namespace tavo {

// The work log as a picture: minutes per day stacked by work type for the last 7, 30 or 365 days,
// and a table of the work types below. Follows the file while open.
class ReportWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ReportWindow(std::string logPath, QWidget* parent = nullptr);

  // The choices of the range, in days, the longest last.
  static constexpr int kRanges[] = {7, 30, 365};
  // A change of the file is shown this long after it at the latest; the changes meanwhile with it.
  static constexpr int kReloadDelayMs = 500;
  // While the file keeps changing, it is looked at once in this long after the look at the change
  // before: a chart of a year takes some tens of milliseconds to lay out and draw again, more than
  // a line changes. Longer where a look and its drawing took more than a hundredth of it, so that
  // following a log never takes more than 1 % of a core; at most a minute.
  static constexpr int kFollowIntervalMs = 5000;
  static constexpr int kLongestFollowIntervalMs = 60000;
  static constexpr double kFollowShareOfACore = 0.01;
  static constexpr int kLookDrawnWithinMs = 1000;
  // The pause after a look that took `processorSeconds`, its drawing included.
  static int followIntervalMsAfter(double processorSeconds);
  void setRangeDays(int days);
  int rangeDays() const;

  // The most work types the chart shows with bars of their own; the rest share one.
  static constexpr std::size_t kChartTypes = 10;

  const WorkSummary& summary() const { return summary_; }
  QChart* chart() const { return chart_; }
  QStackedBarSeries* series() const { return series_; }
  QTableWidget* table() const { return table_; }
  QLabel* problems() const { return problems_; }
  // What hovering the bar of the range's day `index` shows: the day, its total, the work types.
  QString barToolTip(int index) const;
  // What a screen reader is told of the chart: its numbers, day by day, and where the table is.
  QString chartDescription() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scheduleReload();
  void reload();
  void watch();
  void display(WorkSummary summary);
  void showChart();
  // Gives the bars that changed since `before` their new heights, when the chart shows the same
  // days and bars; false when it must be built anew.
  bool updateChart(const WorkSummary& before);
  void scaleMinutesAxis();
  void showTable();
  // The same for the table's numbers, when it lists the same types; false when it must be built
  // anew.
  bool updateTable(const WorkSummary& before);
  void followPalette();
  void keepTheLastDayLabelInView();
  void aimMidnightTimer();
  QColor colorOf(const std::string& type);

  std::string logPath_;
  WorkLogFollower follower_;
  // A type keeps its colour while the window is open: handed out in the order types are seen.
  std::unordered_map<std::string, std::size_t> colorIndex_;
  WorkSummary summary_;
  QString readError_;

  QComboBox* range_ = nullptr;
  QLabel* totals_ = nullptr;
  QLabel* problems_ = nullptr;
  QChartView* chartView_ = nullptr;
  QChart* chart_ = nullptr;
  QStackedBarSeries* series_ = nullptr;
  QCategoryAxis* days_ = nullptr;
  QValueAxis* minutes_ = nullptr;
  QTableWidget* table_ = nullptr;
  int hoveredDay_ = -1;  // the bar under the pointer, or none

  QFileSystemWatcher watcher_;
  // Writers touch the file more than once per line, and a log may grow many lines a second: one
  // look at the file follows all the changes of a short while.
  QTimer reloadTimer_;
  QElapsedTimer lastLook_;  // at the last change
  int followIntervalMs_ = kFollowIntervalMs;
  // This thread's processor time as the last look began, until the chart is drawn after it;
  // negative once drawn.
  double lookStartSeconds_ = -1;
  // The processor time of the last look and the chart's drawings since.
  double followSeconds_ = 0;
  // The range ends today: at midnight it moves on a day.
  QTimer midnightTimer_;
};

}  // namespace tavo
