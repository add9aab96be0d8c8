// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// One line of the work log, as the work-log dialogue writes it and the report reads it back: four
// fields, one TAB between each two, the line ended by CR LF.
struct WorkLogLine {
  std::string usedTime;   // as typed
  std::string clockTime;  // the used time's minutes as the desktop writes a clock time
  std::chrono::sys_days date;
  std::string workType;
};

inline constexpr char kWorkLogFieldSeparator = '\t';
inline constexpr const char* kWorkLogFileName = "tavo.log";

// The work log in the program's folder.
std::string workLogPath(const std::string& programFolder);

// The line without its line end. A TAB, CR or LF typed into a field becomes a blank, so that it
// cannot split the line into other fields or lines.
std::string formatWorkLogLine(const WorkLogLine& line);

// The fields of a line without its line end; nothing unless it has four fields and a date. A TAB
// in an older log's work type or, failing that, used time is taken for one typed there.
std::optional<WorkLogLine> parseWorkLogLine(std::string_view line);

// The minutes of a used time, read leniently: its leading number ("7,5" and "7.5" alike), 0 when
// it has none (an empty time from a cancelled box, or a typed word).
double usedMinutes(std::string_view usedTime);

// The date form mm-dd-yyyy, whatever the locale; nothing unless it is a real calendar date.
std::string formatLogDate(std::chrono::sys_days date);
std::optional<std::chrono::sys_days> parseLogDate(std::string_view text);

}  // namespace tavo
