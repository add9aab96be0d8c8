#include "report/work_log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numeric>
#include <unordered_map>

namespace tavo {

namespace {

using namespace std::chrono;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of the used time, as the log's writer read it; nothing when the text does not
// start with one (after blanks and an optional sign).
std::optional<double> leadingMinutes(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars would also take "inf" and "nan".
  const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  if (text.size() <= first) return std::nullopt;
  const char c = text[first];
  if (!isDigit(c) && !(c == '.' && text.size() > first + 1 && isDigit(text[first + 1])))
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value == 0 ? 0.0 : value;  // no "-0"
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    char32_t point;
    if ((c & 0xE0) == 0xC0) {
      length = 2, point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, point = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// The log is 8-bit text in the desktop's code page: UTF-8 here, but a line written by a Latin-1
// desktop keeps its letters rather than turning into replacement marks.
std::string toUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string joinFields(const std::vector<std::string_view>& fields, std::size_t from,
                       std::size_t to) {
  std::string joined(fields[from]);
  for (std::size_t i = from + 1; i < to; ++i) {
    joined += '\t';
    joined += fields[i];
  }
  return joined;
}

int twoDigits(const char* s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

}  // namespace

std::optional<sys_days> parseLogDate(std::string_view text) {
  text = trimBlanks(text);
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!isDigit(text[i])) return std::nullopt;
  const int year = twoDigits(text.data() + 6) * 100 + twoDigits(text.data() + 8);
  const year_month_day date{std::chrono::year(year),
                            month(static_cast<unsigned>(twoDigits(text.data()))),
                            day(static_cast<unsigned>(twoDigits(text.data() + 3)))};
  if (!date.ok()) return std::nullopt;
  return sys_days(date);
}

std::string formatLogDate(sys_days date) {
  const year_month_day d(date);
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()), static_cast<int>(d.year()));
  return text;
}

std::string formatIsoDate(sys_days date) {
  const year_month_day d(date);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return text;
}

WorkLog readWorkLog(std::string_view content) {
  WorkLog log;
  std::unordered_map<std::string, std::size_t> typeIndex;
  std::vector<std::string_view> fields;
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::size_t lineNumber = 0;
  while (!content.empty()) {
    const std::size_t newline = content.find('\n');
    std::string_view line = content.substr(0, newline);
    content.remove_prefix(newline == std::string_view::npos ? content.size() : newline + 1);
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (trimBlanks(line).empty()) continue;

    fields.clear();
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    const std::size_t n = fields.size();
    if (n < 4) {
      log.unreadLines.push_back(lineNumber);
      continue;
    }
    // The clock time and the date are written by the program and hold no TAB; an extra field
    // comes from a TAB typed into the work type or, failing that, into the used time.
    std::optional<sys_days> date = parseLogDate(fields[2]);
    std::string type;
    if (date) {
      type = joinFields(fields, 3, n);
    } else if (n > 4 && (date = parseLogDate(fields[n - 2]))) {
      type = std::string(fields[n - 1]);
    }
    const std::optional<double> minutes = leadingMinutes(fields[0]);
    if (!date || !minutes || *minutes < 0 || *minutes > kMaxPeriodMinutes) {
      log.unreadLines.push_back(lineNumber);
      continue;
    }
    type = toUtf8(trimBlanks(type));
    auto [entry, added] = typeIndex.try_emplace(std::move(type), log.types.size());
    if (added) log.types.push_back(entry->first);
    log.periods.push_back({*minutes, *date, entry->second});
  }
  return log;
}

std::optional<WorkLog> readWorkLogFile(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (errno == ENOENT) return WorkLog{};
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string content;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  const bool failed = std::ferror(file);
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(readError);
    return std::nullopt;
  }
  return readWorkLog(content);
}

WorkSummary summarize(const WorkLog& log, sys_days today, int days) {
  WorkSummary summary;
  days = std::max(days, 1);
  summary.last = today;
  summary.first = today - std::chrono::days(days - 1);
  const auto inRange = [&](const WorkPeriod& p) {
    return p.date >= summary.first && p.date <= summary.last;
  };

  // The types seen in the range, by name; their places in the summary.
  std::vector<bool> seen(log.types.size(), false);
  for (const WorkPeriod& p : log.periods)
    if (inRange(p)) seen[p.type] = true;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i]) order.push_back(i);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return log.types[a] < log.types[b]; });
  std::vector<std::size_t> place(log.types.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    place[order[i]] = i;
    summary.types.push_back({log.types[order[i]]});
  }

  summary.days.resize(static_cast<std::size_t>(days));
  for (int d = 0; d < days; ++d) {
    DayTotal& day = summary.days[static_cast<std::size_t>(d)];
    day.date = summary.first + std::chrono::days(d);
    day.minutes.assign(order.size(), 0);
    day.periods.assign(order.size(), 0);
  }
  for (const WorkPeriod& p : log.periods) {
    if (!inRange(p)) continue;
    const std::size_t t = place[p.type];
    DayTotal& day = summary.days[static_cast<std::size_t>((p.date - summary.first).count())];
    day.minutes[t] += p.minutes;
    day.periods[t] += 1;
    day.totalMinutes += p.minutes;
    day.totalPeriods += 1;
    summary.types[t].minutes += p.minutes;
    summary.types[t].periods += 1;
    summary.totalMinutes += p.minutes;
    summary.totalPeriods += 1;
  }
  for (TypeTotal& t : summary.types)
    t.sharePercent = summary.totalMinutes > 0 ? 100.0 * t.minutes / summary.totalMinutes : 0;
  return summary;
}

sys_days localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return sys_days(year_month_day{std::chrono::year(local.tm_year + 1900),
                                 month(static_cast<unsigned>(local.tm_mon + 1)),
                                 day(static_cast<unsigned>(local.tm_mday))});
}

}  // namespace tavo
