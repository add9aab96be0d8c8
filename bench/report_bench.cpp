// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the report on a work log of 100 000 lines: reading and summing it, and the window from
// its construction to its first drawing.
#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "report/work_log.h"
#include "ui/report_window.h"
#include "report/work_log_line.h"

namespace {

constexpr int kLines = 100000;
constexpr int kRuns = 9;

// About fourteen years of a working day's periods, as the program writes them, with a line in a
// thousand broken; the last ones fall inside every range.
void writeLog(const std::string& path, std::chrono::sys_days today) {
  const char* types[] = {"elec", "relax", "stock", "vb", "xl", "งานบ้าน", "reading", "mail"};
  std::ofstream file(path, std::ios::binary);
  unsigned seed = 12345;
  for (int i = 0; i < kLines; ++i) {
    // The fixed seed gives the same minutes and types in every run. Unsigned arithmetic wraps by
    // definition, and the shifts below take higher bits because the low bits of such a generator
    // repeat quickly.
    seed = seed * 1103515245u + 12345u;
    const int minutes = 5 + static_cast<int>((seed >> 16) % 180);
    const std::chrono::sys_days day = today - std::chrono::days((kLines - 1 - i) / 20);
    if (i % 1000 == 999) {
      file << "broken line " << i << "\r\n";
      continue;
    }
    char clock[16];
    // The period's length written as a time past midnight: 25 minutes gives 12:25:00 AM, 184, the
    // longest, gives 3:04:00 AM. It stays below noon, so AM is fixed.
    std::snprintf(clock, sizeof clock, "%d:%02d:00 AM", minutes / 60 == 0 ? 12 : minutes / 60,
                  minutes % 60);
    file << minutes << '\t' << clock << '\t' << tavo::formatLogDate(day) << '\t'
         << types[(seed >> 8) % std::size(types)] << "\r\n";
  }
}

double medianMs(const std::function<void()>& run) {
  run();  // page cache, fonts, first allocations
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  // With nine runs this is index 4, the middle one.
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("tavo-report-bench-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/tavo.log";
  // Taken once, so that the log's dates and the summaries count back from the same day even if
  // midnight passes meanwhile.
  const std::chrono::sys_days today = tavo::localToday();
  writeLog(path, today);

  std::string error;
  const auto log = tavo::readWorkLogFile(path, error);
  std::printf("Work log: %d lines, %.1f MB, %zu lines not read\n", kLines,
              static_cast<double>(std::filesystem::file_size(path)) / 1e6,
              log ? log->unreadCount : 0);
  std::printf("Medians of %d runs:\n", kRuns);

  const double read = medianMs([&] { (void)tavo::readWorkLogFile(path, error); });
  std::printf("  %-44s %8.1f ms\n", "read the file", read);
  for (const int days : tavo::ReportWindow::kRanges) {
    // Each run reads the file afresh, so this figure includes the reading time printed above.
    const double sum = medianMs([&] {
      const auto fresh = tavo::readWorkLogFile(path, error);
      (void)tavo::summarize(*fresh, today, days);
    });
    std::printf("  read and sum the last %-3d days %14s %8.1f ms\n", days, "", sum);
  }
  for (const int days : tavo::ReportWindow::kRanges) {
    // The window is local to the run, so its destruction is timed too. The grab renders it into a
    // pixmap, which puts a full drawing inside the measured time.
    const double open = medianMs([&] {
      tavo::ReportWindow window(path);
      window.setRangeDays(days);
      window.show();
      QCoreApplication::processEvents();
      (void)window.grab();
    });
    std::printf("  window, %3d days: built, shown and drawn %4s %8.1f ms\n", days, "", open);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
