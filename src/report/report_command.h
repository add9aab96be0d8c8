#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace tavo {

// `tavo --report [--days N] [--format table|csv|json]`: the report of the work log at `logPath`
// for the `N` days (30 unless given) up to `today`. `args` are the arguments after "--report".
// Returns the exit code: 0 done, 1 the log could not be read, 2 bad arguments.
int runReportCommand(const std::vector<std::string>& args, const std::string& logPath,
                     std::chrono::sys_days today, std::ostream& out, std::ostream& err);

}  // namespace tavo
