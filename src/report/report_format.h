// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "report/work_log.h"
#include "report/work_log_line.h"

namespace tavo {

// How a period logged without a work type is shown.
inline constexpr const char* kNoWorkType = "(no work type)";
// The column or bar of the types too small to have their own.
inline constexpr const char* kOtherTypes = "other";
// The per-day table's columns of their own: the largest types of the range.
inline constexpr std::size_t kDayTableTypes = 8;

// Minutes as a person reads them: whole when whole, else to two decimals ("90", "12.5").
std::string formatMinutes(double minutes);
// A share in percent to one decimal ("62.5").
std::string formatShare(double percent);
// "3 lines could not be read" / "1 line could not be read".
std::string unreadLinesMessage(std::size_t count);
// The first unreadable lines' numbers and how many more there are: "4, 9, 12 and 310 more".
std::string unreadLineList(const WorkTotals& totals);
// A work type's name for a person: the empty one as kNoWorkType, a type named so in quotes.
std::string shownTypeName(const std::string& type);
// Which of the summary's types are among its `most` largest by minutes (ties: the first by name);
// all of them when only one more would be left over.
std::vector<bool> largestTypes(const WorkSummary& summary, std::size_t most);

// The report for a person: the work types of the range with their shares, then the days with work.
void writeReportTable(std::ostream& out, const WorkSummary& summary, const WorkTotals& totals);
// One row per day and work type with work, for scripts: date (yyyy-mm-dd), work type, periods,
// minutes.
void writeReportCsv(std::ostream& out, const WorkSummary& summary);
// Everything the window shows, for scripts: the unreadable lines as their count and first numbers.
void writeReportJson(std::ostream& out, const WorkSummary& summary, const WorkTotals& totals);
// The same as text; a long range is better written out as it is made.
std::string formatReportTable(const WorkSummary& summary, const WorkTotals& totals);
std::string formatReportCsv(const WorkSummary& summary);
std::string formatReportJson(const WorkSummary& summary, const WorkTotals& totals);

}  // namespace tavo
