#include "report/report_command.h"

#include <charconv>

#include "report/report_format.h"
#include "report/work_log.h"

namespace tavo {

namespace {

constexpr const char* kUsage = "usage: tavo --report [--days N] [--format table|csv|json]";
// A hundred years: more is a typing slip.
constexpr int kMaxDays = 36525;

enum class Format { Table, Csv, Json };

int badArguments(std::ostream& err, const std::string& message) {
  err << "tavo: " << message << "\n" << kUsage << "\n";
  return 2;
}

}  // namespace

int runReportCommand(const std::vector<std::string>& args, const std::string& logPath,
                     std::chrono::sys_days today, std::ostream& out, std::ostream& err) {
  int days = 30;
  Format format = Format::Table;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i], value;
    bool hasValue = false;
    if (const std::size_t equals = option.find('='); equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
      hasValue = true;
    }
    if (option != "--days" && option != "--format")
      return badArguments(err, "unknown argument \"" + args[i] + "\" for --report");
    if (!hasValue) {
      if (i + 1 >= args.size()) return badArguments(err, option + " needs a value");
      value = args[++i];
    }
    if (option == "--days") {
      int n = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (error != std::errc() || end != value.data() + value.size() || n < 1 || n > kMaxDays)
        return badArguments(err, "--days needs a whole number of days from 1 to " +
                                     std::to_string(kMaxDays) + ", not \"" + value + "\"");
      days = n;
    } else if (value == "table") {
      format = Format::Table;
    } else if (value == "csv") {
      format = Format::Csv;
    } else if (value == "json") {
      format = Format::Json;
    } else {
      return badArguments(err, "--format is table, csv or json, not \"" + value + "\"");
    }
  }

  std::string error;
  // Only the range's days are summed; the rest of the log is read for its unreadable lines.
  const std::optional<WorkTotals> log =
      readWorkLogFile(logPath, error, today - std::chrono::days(days - 1));
  if (!log) {
    err << "tavo: " << error << "\n";
    return 1;
  }
  const WorkSummary summary = summarize(*log, today, days);
  switch (format) {
    case Format::Table:
      out << formatReportTable(summary, *log);
      break;
    case Format::Csv:
      out << formatReportCsv(summary);
      // The data stays clean for the script; the person running it still learns of the lines.
      if (log->unreadCount > 0)
        err << "tavo: " << unreadLinesMessage(log->unreadCount) << " in " << logPath << ": "
            << unreadLineList(*log) << "\n";
      break;
    case Format::Json:
      out << formatReportJson(summary, *log);
      break;
  }
  out.flush();
  return out ? 0 : 1;
}

}  // namespace tavo
