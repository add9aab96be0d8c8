// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report on large work logs: the peak memory of `tavo --report` on a log of a million lines and
// on one day of ten thousand work types, and the processor time and memory of the open report
// window while a line is appended every 100 ms.
//
//   report_scale_bench TAVO_BINARY [--follow-seconds 60]
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/report_window.h"

namespace {

namespace fs = std::filesystem;

// Counts back in steps of 86400 seconds from now and formats the local date, month first. The ten
// characters and the terminator fit the buffer.
std::string logDate(int daysBack) {
  const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(daysBack) * 86400;
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

// Twenty periods a day back from today, eight work types, as the program writes them.
void writeYearsLog(const std::string& path, int lines) {
  const char* types[] = {"elec", "relax", "stock", "vb", "xl", "งานบ้าน", "reading", "mail"};
  std::ofstream file(path, std::ios::binary);
  unsigned seed = 12345;
  std::string date;
  // No line is -1 days back, so the first one always formats its date. After that the date is
  // formatted once per twenty lines, 50 000 times for a million.
  int dateOf = -1;
  for (int i = 0; i < lines; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int minutes = 5 + static_cast<int>((seed >> 16) % 180);
    // For a million lines the first is 999999 / 20 = 49999 days back, further than the longest
    // range asked for, 36525 days.
    const int back = (lines - 1 - i) / 20;
    if (back != dateOf) date = logDate(dateOf = back);
    file << minutes << "\t1:00:00 AM\t" << date << '\t' << types[(seed >> 8) % std::size(types)]
         << "\r\n";
  }
}

// One day of `types` work types, one period each.
void writeManyTypesLog(const std::string& path, int types) {
  std::ofstream file(path, std::ios::binary);
  const std::string today = logDate(0);
  for (int t = 0; t < types; ++t) file << "30\t12:30:00 AM\t" << today << "\ttype" << t << "\r\n";
}

// The defaults are what a caller sees when the program could not be spawned.
struct Run {
  int exitCode = -1;
  double peakMiB = 0;
  double seconds = 0;
};

// Runs a copy of the program in `folder` (it reads tavo.log beside itself) through peak_memory,
// which reports the program's own peak: one forked from this large process would count its
// memory too.
Run runReport(const std::string& program, const std::vector<std::string>& args) {
  std::string command = std::string(TAVO_PEAK_MEMORY) + " '" + program + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  QElapsedTimer clock;
  clock.start();
  Run run;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return run;
  long kib = 0;
  if (std::fscanf(out, "%ld %d", &kib, &run.exitCode) != 2) run.exitCode = -1;
  ::pclose(out);
  run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  run.peakMiB = static_cast<double>(kib) / 1024.0;
  return run;
}

// Covers all threads of this process, so it can grow faster than wall time.
double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The field name includes its colon. atof skips the blanks and stops at the unit: a value of
// 204800 kB gives 200. A missing field gives 0.
double statusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
  return 0;
}

// The window open on `path` while a line is appended every 100 ms for `seconds`: the processor
// time, per line too, and the memory at each quarter of the time, which levels off when the window
// keeps sums and not lines.
void follow(const std::string& path, double seconds) {
  const double rssBefore = statusMiB("VmRSS:");
  auto* window = new tavo::ReportWindow(path);
  window->setRangeDays(365);
  window->show();
  QCoreApplication::processEvents();
  const double rssOpen = statusMiB("VmRSS:");

  // The writer is a process of its own, as the work timer's is to the window: what it costs is
  // not the window's.
  const std::string line = "25\t12:25:00 AM\t" + logDate(0) + "\tappended\r\n";
  const int lines = static_cast<int>(seconds * 10);
  const pid_t writer = ::fork();
  if (writer == 0) {
    for (int i = 0; i < lines; ++i) {
      const timespec pause{0, 100 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      if (fd >= 0 && ::write(fd, line.data(), line.size()) < 0) ::_exit(1);
      ::close(fd);
    }
    ::_exit(0);
  }
  std::vector<double> rss;
  QTimer quarter;
  quarter.setInterval(static_cast<int>(seconds * 250));
  QObject::connect(&quarter, &QTimer::timeout,
                   [&] { rss.push_back(statusMiB("VmRSS:") - rssOpen); });
  QTimer end;
  end.setSingleShot(true);
  // A loop of its own: quitting the application would close the window, and that deletes it.
  QEventLoop loop;
  QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
  const double cpuStart = processCpuSeconds();
  QElapsedTimer clock;
  clock.start();
  quarter.start();
  end.start(static_cast<int>(seconds * 1000) + 50);
  loop.exec();
  const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double cpu = processCpuSeconds() - cpuStart;
  ::waitpid(writer, nullptr, 0);
  std::string growth;
  for (const double r : rss) {
    char text[16];
    std::snprintf(text, sizeof text, " %5.1f", r);
    growth += text;
  }
  std::printf("  %-8s %6.2f %% of a core %6.2f ms/line %8.1f MiB  %s MiB\n",
              (std::to_string(std::filesystem::file_size(path) / 1000000) + " MB").c_str(),
              100 * cpu / wall, lines ? 1000 * cpu / lines : 0.0, rssOpen - rssBefore,
              growth.c_str());
  delete window;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: report_scale_bench TAVO_BINARY [--follow-seconds N]\n");
    return 2;
  }
  double followSeconds = 60;
  if (argc >= 4 && std::string(argv[2]) == "--follow-seconds") followSeconds = std::atof(argv[3]);
  const fs::path folder =
      fs::temp_directory_path() / ("tavo-scale-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string program = (folder / "tavo").string();
  fs::copy_file(argv[1], program);
  const std::string log = (folder / "tavo.log").string();

  std::printf("tavo --report: peak memory (ru_maxrss), wall time, exit code\n");
  const auto report = [&](const char* what, const std::vector<std::string>& args) {
    const Run run = runReport(program, args);
    std::printf("  %-44s %7.1f MiB %7.2f s  exit %d\n", what, run.peakMiB, run.seconds,
                run.exitCode);
  };
  { std::ofstream(log, std::ios::binary); }
  report("empty log, json", {"--report", "--format", "json"});
  writeYearsLog(log, 1000000);
  const std::string size = std::to_string(fs::file_size(log) / 1000000);
  report(("1 000 000 lines (" + size + " MB), json, 365 days").c_str(),
         {"--report", "--format", "json", "--days", "365"});
  report("1 000 000 lines, table, 36525 days", {"--report", "--days", "36525"});
  writeManyTypesLog(log, 1000);
  report("one day of 1 000 types, 36525 days", {"--report", "--days", "36525"});
  writeManyTypesLog(log, 10000);
  report(
      ("one day of 10 000 types (" + std::to_string(fs::file_size(log) / 1000) + " kB), 36525 days")
          .c_str(),
      {"--report", "--days", "36525"});

  QApplication app(argc, argv);
  std::printf("\nReport window following its log, a line every 100 ms for %.0f s:\n",
              followSeconds);
  std::printf("  %-8s %17s %14s %12s  %s\n", "log", "processor", "per line", "RSS opened",
              "growth since, at each quarter");
  writeYearsLog(log, 100000);
  follow(log, followSeconds);
  writeYearsLog(log, 1000000);
  follow(log, followSeconds);
  fs::remove_all(folder);
  return 0;
}
