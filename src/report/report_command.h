// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace tavo {

enum class ReportFormat { Table, Csv, Json };

// `tavo --report [--days N] [--format table|csv|json]`: the last `days` days up to today.
struct ReportRequest {
  int days = 30;
  ReportFormat format = ReportFormat::Table;
};

inline constexpr const char* kReportUsage =
    "usage: tavo --report [--days N] [--format table|csv|json]";

// Read the value given to --days or --format into `request`: the message saying what is wrong
// with it, nothing when it is right.
std::optional<std::string> readReportDays(const std::string& value, ReportRequest& request);
std::optional<std::string> readReportFormat(const std::string& value, ReportRequest& request);

// The report of the work log at `logPath` as asked. Returns the exit code: 0 done, 1 the log
// could not be read.
int runReportCommand(const ReportRequest& request, const std::string& logPath,
                     std::chrono::sys_days today, std::ostream& out, std::ostream& err);

}  // namespace tavo
