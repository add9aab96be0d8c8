// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_command.h"

#include <charconv>

#include "report/report_format.h"
#include "report/work_log.h"

namespace tavo {

namespace {

// A hundred years: more is a typing slip.
constexpr int kMaxDays = 36525;

}  // namespace

std::optional<std::string> readReportDays(const std::string& value, ReportRequest& request) {
  int n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size() || n < 1 || n > kMaxDays)
    return "--days needs a whole number of days from 1 to " + std::to_string(kMaxDays) +
           ", not \"" + value + "\"";
  request.days = n;
  return std::nullopt;
}

std::optional<std::string> readReportFormat(const std::string& value, ReportRequest& request) {
  if (value == "table") {
    request.format = ReportFormat::Table;
  } else if (value == "csv") {
    request.format = ReportFormat::Csv;
  } else if (value == "json") {
    request.format = ReportFormat::Json;
  } else {
    return "--format is table, csv or json, not \"" + value + "\"";
  }
  return std::nullopt;
}

int runReportCommand(const ReportRequest& request, const std::string& logPath,
                     std::chrono::sys_days today, std::ostream& out, std::ostream& err) {
  const int days = request.days;
  std::string error;
  // Only the range's days are summed; the rest of the log is read for its unreadable lines.
  std::optional<WorkTotals> log =
      readWorkLogFile(logPath, error, today - std::chrono::days(days - 1));
  if (!log) {
    err << "tavo: " << error << "\n";
    return 1;
  }
  // The cells go into the summary, and the report is written as it is made: a range of a hundred
  // years is held once.
  const WorkSummary summary = summarize(std::move(*log), today, days);
  switch (request.format) {
    case ReportFormat::Table:
      writeReportTable(out, summary, *log);
      break;
    case ReportFormat::Csv:
      writeReportCsv(out, summary);
      // The data stays clean for the script; the person running it still learns of the lines.
      if (log->unreadCount > 0)
        err << "tavo: " << unreadLinesMessage(log->unreadCount) << " in " << logPath << ": "
            << unreadLineList(*log) << "\n";
      break;
    case ReportFormat::Json:
      writeReportJson(out, summary, *log);
      break;
  }
  out.flush();
  return out ? 0 : 1;
}

}  // namespace tavo
