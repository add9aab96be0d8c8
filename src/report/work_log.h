#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// One logged work period, as read from its line of tavo.log.
struct WorkPeriod {
  double minutes = 0;
  std::chrono::sys_days date;
  std::size_t type = 0;  // index into WorkLog::types
};

// What a reading of tavo.log found. Nothing is dropped silently: a line that could not be read is
// listed by its number (counted from 1); only empty lines are passed over.
struct WorkLog {
  std::vector<std::string> types;  // UTF-8, in order of first appearance
  std::vector<WorkPeriod> periods;
  std::vector<std::size_t> unreadLines;
};

// Reads the log's lines leniently: four TAB-separated fields (used time as typed, clock time, date
// mm-dd-yyyy, work type), CR LF or LF. The minutes are the leading number of the first field.
WorkLog readWorkLog(std::string_view content);

// Reads the file at `path`. A missing file is an empty log (nothing was logged yet); a file that
// exists but cannot be read gives nothing and a message in `error`.
std::optional<WorkLog> readWorkLogFile(const std::string& path, std::string& error);

// The log's date form mm-dd-yyyy; nothing unless it is a real calendar date.
std::optional<std::chrono::sys_days> parseLogDate(std::string_view text);
std::string formatLogDate(std::chrono::sys_days date);
// yyyy-mm-dd, for the machine-read formats.
std::string formatIsoDate(std::chrono::sys_days date);

// A period's minutes beyond this are taken for a typing slip: no period outlasts the longest range.
inline constexpr double kMaxPeriodMinutes = 365.0 * 24 * 60;

struct TypeTotal {
  std::string type;
  int periods = 0;
  double minutes = 0;
  double sharePercent = 0;  // of the range's minutes
};

struct DayTotal {
  std::chrono::sys_days date;
  std::vector<double> minutes;  // per entry of WorkSummary::types
  std::vector<int> periods;     // per entry of WorkSummary::types
  double totalMinutes = 0;
  int totalPeriods = 0;
};

// The sums of the last `days` days up to and including `today`.
struct WorkSummary {
  std::chrono::sys_days first, last;
  std::vector<TypeTotal> types;  // the work types with a period in the range, by name
  std::vector<DayTotal> days;    // every day of the range, oldest first
  double totalMinutes = 0;
  int totalPeriods = 0;
};

WorkSummary summarize(const WorkLog& log, std::chrono::sys_days today, int days);

// Today in the desktop's time zone.
std::chrono::sys_days localToday();

}  // namespace tavo
