#pragma once

#include <string>
#include <vector>

#include "report/work_log.h"

namespace tavo {

// Minutes as a person reads them: whole when whole, else to two decimals ("90", "12.5").
std::string formatMinutes(double minutes);
// A share in percent to one decimal ("62.5").
std::string formatShare(double percent);
// "3 lines could not be read" / "1 line could not be read".
std::string unreadLinesMessage(std::size_t count);
// "4, 9, 12".
std::string lineNumberList(const std::vector<std::size_t>& lines);

// The report for a person: the work types of the range with their shares, then the days with work.
std::string formatReportTable(const WorkSummary& summary, const std::vector<std::size_t>& unread);
// One row per day and work type with work, for scripts: date (yyyy-mm-dd), work type, periods,
// minutes.
std::string formatReportCsv(const WorkSummary& summary);
// Everything the window shows, for scripts.
std::string formatReportJson(const WorkSummary& summary, const std::vector<std::size_t>& unread);

}  // namespace tavo
