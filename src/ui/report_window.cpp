// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/report_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLegend>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <set>
#include <utility>

#include "report/report_format.h"
#include "window/contrast.h"

namespace tavo {

namespace {

// What this thread has run so far, the window's thread's own share of the processor.
double threadProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A chart view that tells when it has drawn and what the drawing took, in this thread's processor
// time.
class TimedChartView : public QChartView {
 public:
  TimedChartView(QChart* chart, QWidget* parent, std::function<void(double, double)> drawn)
      : QChartView(chart, parent), drawn_(std::move(drawn)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    const double start = threadProcessorSeconds();
    QChartView::paintEvent(event);
    drawn_(start, threadProcessorSeconds());
  }

 private:
  std::function<void(double, double)> drawn_;
};

using namespace std::chrono;

// Distinct at a glance and in the legend's small squares; the grey is the grouped types'.
const QColor kPalette[] = {"#3b7dd8", "#e8833a", "#4caf50", "#d64541", "#8e6bbf",
                           "#8c6d4f", "#e377c2", "#2c3e70", "#c0b020", "#20a8b8"};
const QColor kOtherColor("#a8a8a8");
// The colour of what went wrong reading the log, shaded to 4.5:1 against the window's background.
const Rgb kProblemRed{176, 48, 32};

Rgb rgbOf(const QColor& c) { return {c.red(), c.green(), c.blue()}; }
QColor qtColor(Rgb c) { return QColor(c.red, c.green, c.blue); }

// A screen reader is told the chart is a chart, and its numbers when it asks for them: made then,
// not each time the log grows.
class ChartAccessible : public QAccessibleWidget {
 public:
  explicit ChartAccessible(QChartView* view) : QAccessibleWidget(view, QAccessible::Chart) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description)
      for (QWidget* w = widget(); w; w = w->parentWidget())
        if (auto* report = qobject_cast<ReportWindow*>(w)) return report->chartDescription();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* chartAccessible(const QString&, QObject* object) {
  if (auto* view = qobject_cast<QChartView*>(object)) return new ChartAccessible(view);
  return nullptr;
}

// The palette first, then hues a golden angle apart in three shades, so that no two repeat.
QColor colorNumber(std::size_t index) {
  if (index < std::size(kPalette)) return kPalette[index];
  const std::size_t n = index - std::size(kPalette);
  // The cast comes before the remainder: n = 0 gives hue 20, n = 1 gives 157, and n = 3 gives 432,
  // which wraps to 72. The shade repeats after three, so n = 3 has the shade of n = 0 but another
  // hue.
  const int hue = static_cast<int>((n * 137.508 + 20)) % 360;
  static constexpr int kSaturation[] = {170, 230, 120}, kValue[] = {200, 150, 230};
  return QColor::fromHsv(hue, kSaturation[n % 3], kValue[n % 3]);
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QString shownType(const std::string& type) { return QString::fromStdString(shownTypeName(type)); }

// c_encoding counts from Sunday as 0, which is why kWeekdays must begin with Sunday.
QString weekday(sys_days date) {
  return QString::fromLatin1(kWeekdays[weekday_indexed(date, 0).weekday().c_encoding()]);
}

// Both parts are padded to two digits: 5 March gives "03-05".
QString monthDay(sys_days date) {
  const year_month_day d(date);
  return QStringLiteral("%1-%2")
      .arg(static_cast<unsigned>(d.month()), 2, 10, QLatin1Char('0'))
      .arg(static_cast<unsigned>(d.day()), 2, 10, QLatin1Char('0'));
}

// Numbers sort as numbers, whatever their text shows.
class NumberItem : public QTableWidgetItem {
 public:
  // The raw value is kept beside the text as the sort key. As text, "10" would sort before "9".
  NumberItem(const QString& text, double value) : QTableWidgetItem(text) {
    setData(Qt::UserRole, value);
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
  }
};

QIcon swatch(const QColor& color) {
  QPixmap pixmap(12, 12);
  pixmap.fill(color);
  return QIcon(pixmap);
}

}  // namespace

ReportWindow::ReportWindow(std::string logPath, QWidget* parent)
    : QWidget(parent, Qt::Window),
      logPath_(std::move(logPath)),
      follower_(logPath_, localToday() - days(kRanges[std::size(kRanges) - 1] - 1)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Tavo report"));
  resize(960, 680);
  static const bool chartsNamed = [] {
    QAccessible::installFactory(&chartAccessible);
    return true;
  }();
  (void)chartsNamed;

  range_ = new QComboBox(this);
  range_->setObjectName(QStringLiteral("range"));
  for (const int days : kRanges) range_->addItem(QStringLiteral("last %1 days").arg(days), days);
  range_->setCurrentIndex(1);
  range_->setAccessibleName(QStringLiteral("days shown"));
  range_->view()->setAccessibleName(range_->accessibleName());
  totals_ = new QLabel(this);
  totals_->setObjectName(QStringLiteral("totals"));
  problems_ = new QLabel(this);
  problems_->setObjectName(QStringLiteral("problems"));

  auto* top = new QHBoxLayout;
  top->addWidget(range_);
  top->addSpacing(16);
  top->addWidget(totals_);
  top->addStretch(1);
  top->addWidget(problems_);

  chart_ = new QChart;
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chart_->setMargins(QMargins(4, 4, 4, 4));
  series_ = new QStackedBarSeries;
  chart_->addSeries(series_);
  // Bars stand at 0, 1, 2...; the day axis labels some of them, so that 365 days stay readable.
  days_ = new QCategoryAxis;
  days_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  days_->setGridLineVisible(false);
  chart_->addAxis(days_, Qt::AlignBottom);
  series_->attachAxis(days_);
  minutes_ = new QValueAxis;
  minutes_->setTitleText(QStringLiteral("minutes"));
  chart_->addAxis(minutes_, Qt::AlignLeft);
  series_->attachAxis(minutes_);
  connect(series_, &QAbstractBarSeries::hovered, this, [this](bool inside, int index, QBarSet*) {
    // Leaving one part of a bar for the next says so after the next was entered.
    if (!inside && index != hoveredDay_) return;
    hoveredDay_ = inside ? index : -1;
    if (inside) {
      QToolTip::showText(QCursor::pos(), barToolTip(index), chartView_);
    } else {
      QToolTip::hideText();
    }
  });
  // What following costs: each look from its start until the chart is drawn after it, its
  // layout done meanwhile, and the drawings that follow it at once. Those the user causes later
  // (a resize, a bar pointed at) are not the look's.
  chartView_ = new TimedChartView(chart_, this, [this](double start, double end) {
    if (!lastLook_.isValid() || lastLook_.elapsed() > kLookDrawnWithinMs) return;
    followSeconds_ += end - (lookStartSeconds_ >= 0 ? lookStartSeconds_ : start);
    lookStartSeconds_ = -1;
  });
  chartView_->setObjectName(QStringLiteral("chart"));
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumHeight(340);
  // The view asks its scene for a tooltip when the pointer rests, which has none and would hide
  // the bar's: the bar's is shown again instead.
  chartView_->viewport()->installEventFilter(this);
  chartView_->horizontalScrollBar()->setAccessibleName(QStringLiteral("chart horizontal scroll"));
  chartView_->verticalScrollBar()->setAccessibleName(QStringLiteral("chart vertical scroll"));

  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("types"));
  table_->setAccessibleName(QStringLiteral("work types"));
  table_->setAccessibleDescription(QStringLiteral(
      "the minutes of the chart by work type, with their periods and shares: the chart's numbers "
      "as a table"));
  table_->setHorizontalHeaderLabels({QStringLiteral("work type"), QStringLiteral("periods"),
                                     QStringLiteral("minutes"), QStringLiteral("share")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalScrollBar()->setAccessibleName(QStringLiteral("work types horizontal scroll"));
  table_->verticalScrollBar()->setAccessibleName(QStringLiteral("work types vertical scroll"));
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < 4; ++column)
    table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  table_->setSortingEnabled(true);
  table_->sortByColumn(2, Qt::DescendingOrder);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(chartView_, 3);
  layout->addWidget(table_, 1);

  connect(range_, &QComboBox::currentIndexChanged, this,
          [this] { display(summarize(follower_.totals(), localToday(), rangeDays())); });

  followPalette();

  reloadTimer_.setSingleShot(true);
  connect(&reloadTimer_, &QTimer::timeout, this, [this] {
    lastLook_.start();
    // The cost of following since the look before sets the pause until the one after this.
    followIntervalMs_ = followIntervalMsAfter(followSeconds_);
    followSeconds_ = 0;
    lookStartSeconds_ = threadProcessorSeconds();
    reload();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ReportWindow::scheduleReload);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ReportWindow::scheduleReload);
  midnightTimer_.setSingleShot(true);
  connect(&midnightTimer_, &QTimer::timeout, this, &ReportWindow::reload);

  reload();
}

bool ReportWindow::event(QEvent* event) {
  // Also sent while the window is being built, before the chart is there.
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) && table_) {
    followPalette();
    showChart();
  }
  return QWidget::event(event);
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chartView_->viewport() && event->type() == QEvent::ToolTip && hoveredDay_ >= 0) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), barToolTip(hoveredDay_),
                       chartView_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The chart is drawn in the window's palette and font, light or dark, as the table is.
void ReportWindow::followPalette() {
  const QPalette p = palette();
  const QColor background = p.color(QPalette::Base), text = p.color(QPalette::Text);
  QColor grid = p.color(QPalette::Mid);
  chart_->setBackgroundBrush(background);
  chart_->setBackgroundPen(Qt::NoPen);
  chart_->setDropShadowEnabled(false);
  chart_->setTitleBrush(text);
  chart_->legend()->setLabelColor(text);
  chart_->legend()->setFont(font());
  for (QAbstractAxis* axis :
       {static_cast<QAbstractAxis*>(days_), static_cast<QAbstractAxis*>(minutes_)}) {
    axis->setLabelsBrush(text);
    axis->setLabelsFont(font());
    axis->setTitleBrush(text);
    axis->setTitleFont(font());
    axis->setLinePenColor(grid);
    axis->setGridLineColor(grid);
  }
  chartView_->setBackgroundBrush(background);
  QPalette problems = problems_->palette();
  problems.setColor(QPalette::WindowText,
                    qtColor(withContrast(kProblemRed, rgbOf(p.color(QPalette::Window)), 4.5)));
  problems_->setPalette(problems);
}

// A number that is not among the choices leaves the range as it is. A real change redraws through
// the combo box's signal.
void ReportWindow::setRangeDays(int days) {
  const int index = range_->findData(days);
  if (index >= 0) range_->setCurrentIndex(index);
}

int ReportWindow::rangeDays() const { return range_->currentData().toInt(); }

void ReportWindow::scheduleReload() {
  // The look that is due takes a replaced file up again.
  if (reloadTimer_.isActive()) return;
  watch();
  // A log that keeps growing is looked at again a while after the last look at a change, not at
  // each line: drawing a chart of a year costs more than the line changes.
  const qint64 sinceLastLook = lastLook_.isValid() ? lastLook_.elapsed() : followIntervalMs_;
  reloadTimer_.start(
      static_cast<int>(std::max<qint64>(kReloadDelayMs, followIntervalMs_ - sinceLastLook)));
}

int ReportWindow::followIntervalMsAfter(double processorSeconds) {
  const double share = processorSeconds * 1000 / kFollowShareOfACore;
  return static_cast<int>(
      std::clamp(share, double{kFollowIntervalMs}, double{kLongestFollowIntervalMs}));
}

// The folder tells of the file being made, replaced or removed; the file of lines added to it.
// A file replaced under its name drops out of the watcher and is taken up again here.
void ReportWindow::watch() {
  const QString file = QString::fromStdString(logPath_);
  const QString folder = QFileInfo(file).absolutePath();
  if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
  // A missing file cannot be watched; the folder's signal brings us back here once it is made.
  if (QFileInfo::exists(file) && !watcher_.files().contains(file)) watcher_.addPath(file);
}

void ReportWindow::reload() {
  // Watching comes before reading, so that a change made during the read still raises a signal.
  watch();
  std::string error;
  if (follower_.update(error)) {
    readError_.clear();
  } else {
    readError_ = QString::fromStdString(error);
  }
  // Runs after a failed update too: the totals the follower holds stay on show, with the error
  // beside them.
  display(summarize(follower_.totals(), localToday(), rangeDays()));
  aimMidnightTimer();
}

void ReportWindow::aimMidnightTimer() {
  const QDateTime now = QDateTime::currentDateTime();
  // One second past midnight, so that the date has surely changed when the timer fires. At
  // 23:59:50 the wait is 11 seconds.
  const QDateTime midnight(now.date().addDays(1), QTime(0, 0, 1));
  // The lower bound of a second keeps a clock that jumps from making the timer fire at once.
  // Starting a running timer replaces its old aim.
  midnightTimer_.start(static_cast<int>(std::max<qint64>(1000, now.msecsTo(midnight))));
}

void ReportWindow::display(WorkSummary summary) {
  const WorkSummary before = std::exchange(summary_, std::move(summary));
  totals_->setText(QStringLiteral("%1 minutes in %2 %3, %4 to %5")
                       .arg(QString::fromStdString(formatMinutes(summary_.totalMinutes)))
                       .arg(summary_.totalPeriods)
                       .arg(summary_.totalPeriods == 1 ? "period" : "periods")
                       .arg(QString::fromStdString(formatLogDate(summary_.first)),
                            QString::fromStdString(formatLogDate(summary_.last))));
  if (!readError_.isEmpty()) {
    problems_->setText(readError_);
    problems_->setToolTip(QString());
  } else if (const WorkTotals& totals = follower_.totals(); totals.unreadCount > 0) {
    problems_->setText(QString::fromStdString(unreadLinesMessage(totals.unreadCount)));
    problems_->setToolTip(QString::fromStdString((totals.unreadCount == 1 ? "line " : "lines ") +
                                                 unreadLineList(totals) + " of " + logPath_));
  } else {
    problems_->clear();
    problems_->setToolTip(QString());
  }
  problems_->setVisible(!problems_->text().isEmpty());
  if (!updateChart(before)) showChart();
  if (!updateTable(before)) showTable();
}

QColor ReportWindow::colorOf(const std::string& type) {
  // The size is taken before the insertion, so the first type gets 0 and the next 1. A type
  // already known keeps its number.
  return colorNumber(colorIndex_.try_emplace(type, colorIndex_.size()).first->second);
}

void ReportWindow::showChart() {
  series_->clear();
  series_->setBarWidth(summary_.days.size() > 60 ? 1.0 : 0.7);
  const std::size_t dayCount = summary_.days.size();
  // Types are handed their colours in the order the log names them, whichever range is shown.
  for (const std::string& type : follower_.totals().types) colorOf(type);
  const std::vector<bool> own = largestTypes(summary_, kChartTypes);
  std::vector<QList<qreal>> values(summary_.types.size());
  QList<qreal> others(static_cast<qsizetype>(dayCount), 0);
  for (std::size_t t = 0; t < summary_.types.size(); ++t)
    if (own[t]) values[t].resize(static_cast<qsizetype>(dayCount), 0);
  for (std::size_t d = 0; d < dayCount; ++d)
    for (const DayTotal::Entry& e : summary_.days[d].byType)
      (own[e.type] ? values[e.type] : others)[static_cast<qsizetype>(d)] += e.minutes;
  const auto addSet = [&](const QString& name, const QColor& color, const QList<qreal>& minutes) {
    auto* set = new QBarSet(name);
    set->setColor(color);
    set->setBorderColor(dayCount > 60 ? color : color.darker(115));
    set->append(minutes);
    series_->append(set);
  };
  for (std::size_t t = 0; t < summary_.types.size(); ++t)
    if (own[t])
      addSet(shownType(summary_.types[t].type), colorOf(summary_.types[t].type), values[t]);
  if (std::find(own.begin(), own.end(), false) != own.end())
    addSet(QString::fromLatin1(kOtherTypes), kOtherColor, others);
  chart_->legend()->setVisible(!summary_.types.empty());

  for (const QString& label : days_->categoriesLabels()) days_->remove(label);
  days_->setStartValue(-0.5);
  days_->setRange(-0.5, static_cast<double>(dayCount) - 0.5);
  // A month of days: the Mondays, and the ends of the range where no Monday is near them.
  std::set<std::size_t> weeklyLabels;
  for (std::size_t i = 0; i < dayCount; ++i)
    if (weekday_indexed(summary_.days[i].date, 0).weekday() == Monday) weeklyLabels.insert(i);
  if (weeklyLabels.empty() || *weeklyLabels.begin() >= 3) weeklyLabels.insert(0);
  if (dayCount > 0 && (weeklyLabels.empty() || *weeklyLabels.rbegin() + 3 < dayCount))
    weeklyLabels.insert(dayCount - 1);
  for (std::size_t i = 0; i < dayCount; ++i) {
    const sys_days date = summary_.days[i].date;
    const year_month_day ymd(date);
    QString label;
    if (dayCount <= 7) {
      label = weekday(date) + QLatin1Char(' ') + monthDay(date);
    } else if (dayCount <= 31) {
      if (weeklyLabels.count(i)) label = monthDay(date);
    } else if (ymd.day() == day(1)) {
      label = QString::fromLatin1(kMonths[static_cast<unsigned>(ymd.month()) - 1]);
      if (ymd.month() == January) label += QStringLiteral(" %1").arg(static_cast<int>(ymd.year()));
    }
    if (!label.isEmpty()) days_->append(label, static_cast<double>(i));
  }
  scaleMinutesAxis();
  keepTheLastDayLabelInView();
  chartView_->setAccessibleName(QStringLiteral("minutes per day, last %1 days").arg(dayCount));
}

bool ReportWindow::updateChart(const WorkSummary& before) {
  const WorkSummary& now = summary_;
  if (before.first != now.first || before.last != now.last ||
      before.days.size() != now.days.size() || before.types.size() != now.types.size())
    return false;
  for (std::size_t t = 0; t < now.types.size(); ++t)
    if (before.types[t].type != now.types[t].type) return false;
  const std::vector<bool> own = largestTypes(now, kChartTypes);
  if (own != largestTypes(before, kChartTypes)) return false;
  // The bar sets as showChart made them: the types with bars of their own, then the others'.
  std::vector<qsizetype> setOf(own.size());
  qsizetype sets = 0;
  for (std::size_t t = 0; t < own.size(); ++t)
    if (own[t]) setOf[t] = sets++;
  const bool grouped = std::find(own.begin(), own.end(), false) != own.end();
  for (std::size_t t = 0; t < own.size(); ++t)
    if (!own[t]) setOf[t] = sets;
  const QList<QBarSet*> barSets = series_->barSets();
  if (barSets.size() != sets + (grouped ? 1 : 0)) return false;
  const auto heights = [&](const DayTotal& day) {
    std::vector<qreal> minutes(static_cast<std::size_t>(barSets.size()), 0);
    for (const DayTotal::Entry& e : day.byType)
      minutes[static_cast<std::size_t>(setOf[e.type])] += e.minutes;
    return minutes;
  };
  for (std::size_t d = 0; d < now.days.size(); ++d) {
    if (before.days[d].byType == now.days[d].byType) continue;
    const std::vector<qreal> was = heights(before.days[d]), is = heights(now.days[d]);
    for (qsizetype s = 0; s < barSets.size(); ++s)
      if (was[static_cast<std::size_t>(s)] != is[static_cast<std::size_t>(s)])
        barSets[s]->replace(static_cast<qsizetype>(d), is[static_cast<std::size_t>(s)]);
  }
  scaleMinutesAxis();
  return true;
}

void ReportWindow::scaleMinutesAxis() {
  double highest = 0;
  for (const DayTotal& day : summary_.days) highest = std::max(highest, day.totalMinutes);
  // Round steps of 1, 2 or 5 times a power of ten, four to six of them up to the highest bar.
  double step = 10;
  if (highest > 0) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(highest / 5)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
      step = factor * magnitude;
      if (highest / step <= 6) break;
    }
  }
  const int steps = std::max(1, static_cast<int>(std::ceil(highest / step - 1e-9)));
  // Setting the same scale again lays the whole chart out anew.
  if (minutes_->max() != steps * step || minutes_->min() != 0) minutes_->setRange(0, steps * step);
  if (minutes_->tickCount() != steps + 1) minutes_->setTickCount(steps + 1);
  const QString format = step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f");
  if (minutes_->labelFormat() != format) minutes_->setLabelFormat(format);
}

// A day's label stands centred under its bar: the last one reaches past the chart's right edge by
// half its width, for which the margin keeps room.
void ReportWindow::keepTheLastDayLabelInView() {
  const QStringList labels = days_->categoriesLabels();
  const int half =
      labels.isEmpty()
          ? 0
          : (QFontMetrics(days_->labelsFont()).horizontalAdvance(labels.last()) + 1) / 2;
  chart_->setMargins(QMargins(4, 4, std::max(4, half + 4), 4));
}

QString ReportWindow::chartDescription() const {
  QString text = QStringLiteral(
                     "Bars of the minutes of each day from %1 to %2, in parts by work "
                     "type; the table of work types below holds the same minutes.")
                     .arg(QString::fromStdString(formatLogDate(summary_.first)),
                          QString::fromStdString(formatLogDate(summary_.last)));
  bool anyDay = false;
  for (const DayTotal& day : summary_.days) {
    if (day.byType.empty()) continue;
    text += anyDay ? QStringLiteral("; ") : QStringLiteral(" Days with work: ");
    anyDay = true;
    text += weekday(day.date) + QLatin1Char(' ') + QString::fromStdString(formatLogDate(day.date)) +
            QStringLiteral(": ") + QString::fromStdString(formatMinutes(day.totalMinutes)) +
            QStringLiteral(" minutes (");
    for (std::size_t i = 0; i < day.byType.size(); ++i) {
      const DayTotal::Entry& e = day.byType[i];
      if (i > 0) text += QStringLiteral(", ");
      text += shownType(summary_.types[e.type].type) + QLatin1Char(' ') +
              QString::fromStdString(formatMinutes(e.minutes));
    }
    text += QLatin1Char(')');
  }
  text += anyDay ? QStringLiteral(".") : QStringLiteral(" No work periods in these days.");
  return text;
}

QString ReportWindow::barToolTip(int index) const {
  // An index outside the days shown gives an empty text.
  if (index < 0 || static_cast<std::size_t>(index) >= summary_.days.size()) return QString();
  const DayTotal& day = summary_.days[static_cast<std::size_t>(index)];
  QString text = weekday(day.date) + QLatin1Char(' ') +
                 QString::fromStdString(formatLogDate(day.date)) + QStringLiteral(": ") +
                 QString::fromStdString(formatMinutes(day.totalMinutes)) +
                 QStringLiteral(" minutes");
  // Lists the grouped types by name too, which the chart itself shows as one bar.
  for (const DayTotal::Entry& e : day.byType)
    text += QLatin1Char('\n') + shownType(summary_.types[e.type].type) + QStringLiteral(": ") +
            QString::fromStdString(formatMinutes(e.minutes));
  return text;
}

bool ReportWindow::updateTable(const WorkSummary& before) {
  const WorkSummary& now = summary_;
  if (before.types.size() != now.types.size() ||
      table_->rowCount() != static_cast<int>(now.types.size()))
    return false;
  for (std::size_t t = 0; t < now.types.size(); ++t)
    if (before.types[t].type != now.types[t].type) return false;
  if (largestTypes(before, kChartTypes) != largestTypes(now, kChartTypes)) return false;
  table_->setSortingEnabled(false);
  const auto number = [&](int row, int column, const QString& text, double value) {
    QTableWidgetItem* item = table_->item(row, column);
    if (item->data(Qt::UserRole).toDouble() == value && item->text() == text) return;
    item->setText(text);
    item->setData(Qt::UserRole, value);
  };
  for (int row = 0; row < table_->rowCount(); ++row) {
    const TypeTotal& type = now.types[table_->item(row, 0)->data(Qt::UserRole).toULongLong()];
    number(row, 1, QString::number(type.periods), type.periods);
    number(row, 2, QString::fromStdString(formatMinutes(type.minutes)), type.minutes);
    number(row, 3, QString::fromStdString(formatShare(type.sharePercent)) + QStringLiteral(" %"),
           type.sharePercent);
  }
  table_->setSortingEnabled(true);
  return true;
}

void ReportWindow::showTable() {
  table_->setSortingEnabled(false);
  const std::vector<bool> own = largestTypes(summary_, kChartTypes);
  table_->setRowCount(static_cast<int>(summary_.types.size()));
  for (std::size_t t = 0; t < summary_.types.size(); ++t) {
    const TypeTotal& type = summary_.types[t];
    const int row = static_cast<int>(t);
    auto* name = new QTableWidgetItem(shownType(type.type));
    name->setData(Qt::UserRole, static_cast<qulonglong>(t));
    name->setIcon(swatch(own[t] ? colorOf(type.type) : kOtherColor));
    if (!own[t]) name->setToolTip(QStringLiteral("in \"%1\" in the chart").arg(kOtherTypes));
    if (type.type.empty()) {
      QFont italic = name->font();
      italic.setItalic(true);
      name->setFont(italic);
    }
    table_->setItem(row, 0, name);
    table_->setItem(row, 1, new NumberItem(QString::number(type.periods), type.periods));
    table_->setItem(
        row, 2, new NumberItem(QString::fromStdString(formatMinutes(type.minutes)), type.minutes));
    table_->setItem(row, 3,
                    new NumberItem(QString::fromStdString(formatShare(type.sharePercent)) +
                                       QStringLiteral(" %"),
                                   type.sharePercent));
  }
  table_->setSortingEnabled(true);
  // As tall as its rows, up to eight of them; the chart takes the rest.
  int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
  const int shownRows = std::clamp(table_->rowCount(), 2, 8);
  height += shownRows * table_->verticalHeader()->defaultSectionSize();
  table_->setFixedHeight(height);
}

}  // namespace tavo

// The entry point the program looks up when it opens this library.
extern "C" Q_DECL_EXPORT QWidget* tavoCreateReportWindow(const char* logPath, QWidget* parent) {
  // C linkage keeps the exported name unmangled, so it can be looked up as plain text. The path is
  // copied into a std::string: it must not be null, and the caller's buffer need not outlive the
  // call.
  return new tavo::ReportWindow(logPath, parent);
}
