// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/work_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/file_storage.h"
#include "report/work_log_line.h"

namespace tavo {

namespace {

using namespace std::chrono;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Strict check: besides malformed or cut-off sequences it refuses overlong forms, surrogates and
// values above U+10FFFF.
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
    // The lead byte's high bits give the length. A continuation byte in lead position (0x80 to
    // 0xBF) and 0xF8 upwards match no branch and are refused.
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
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29 =
      // 0xE9.
      point = (point << 6) | (next & 0x3F);
    }
    // Indexed by sequence length, so the first two entries are unused. C0 AF, for example, decodes
    // to 0x2F, below the 0x80 a two-byte form must reach.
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
  // The choice holds for the whole text: a single invalid sequence makes every byte from 0x80 up
  // count as one Latin-1 letter.
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Latin-1 byte values equal the code points: E9 gives C0 | 3 = C3 and 80 | 29 = A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::uint64_t WorkTotals::key(sys_days date, std::size_t type) {
  // A day before 1970 is negative and wraps here; dateOf's cast to int32_t restores it. Day -1 is
  // stored as 0xFFFFFFFF and comes back as -1.
  const auto day = static_cast<std::uint32_t>(date.time_since_epoch().count());
  return static_cast<std::uint64_t>(day) << 32 | static_cast<std::uint32_t>(type);
}

sys_days WorkTotals::dateOf(std::uint64_t key) {
  return sys_days(std::chrono::days(static_cast<std::int32_t>(key >> 32)));
}

std::size_t WorkTotals::typeOf(std::uint64_t key) { return key & 0xFFFFFFFFu; }

WorkCell& WorkCells::add(sys_days date, std::uint32_t type) {
  const auto number = static_cast<std::int32_t>(date.time_since_epoch().count());
  // A log is mostly written day after day: the day of the line before, found without a lookup.
  if (!last_ || lastNumber_ != number) {
    last_ = &days_[number];
    lastNumber_ = number;
  }
  Day& day = *last_;
  const auto before = [](const WorkCell& cell, std::uint32_t t) { return cell.type < t; };
  const auto at = !day.empty() && day.back().type < type
                      ? day.end()
                      : std::lower_bound(day.begin(), day.end(), type, before);
  if (at != day.end() && at->type == type) return *at;
  ++size_;
  return *day.insert(at, WorkCell{type});
}

WorkCell WorkCells::at(std::uint64_t key) const {
  const Day& day = days_.at(static_cast<std::int32_t>(key >> 32));
  const auto type = static_cast<std::uint32_t>(WorkTotals::typeOf(key));
  for (const WorkCell& cell : day)
    if (cell.type == type) return cell;
  throw std::out_of_range("no such work cell");
}

WorkCells::Days WorkCells::take() {
  size_ = 0;
  last_ = nullptr;
  return std::exchange(days_, {});
}

void WorkLogReader::feed(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  pending_.append(bytes);
  if (!started_) {
    if (pending_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(pending_)) return;
    started_ = true;
    if (pending_.starts_with(kByteOrderMark)) pending_.erase(0, kByteOrderMark.size());
  }
  // Only the bytes not yet looked at are searched: a long line that comes in many pieces is read
  // in time linear in its length.
  std::size_t done = 0;
  for (std::size_t end; (end = pending_.find('\n', searched_)) != std::string::npos;
       done = searched_ = end + 1) {
    if (std::exchange(overlong_, false)) {
      countUnreadLine();
    } else {
      readLine(std::string_view(pending_).substr(done, end - done));
    }
  }
  pending_.erase(0, done);
  searched_ = pending_.size();
  // No line the program writes comes near this: the rest of one is not kept, only counted.
  if (pending_.size() > kMaxLineBytes) {
    overlong_ = true;
    pending_.clear();
    searched_ = 0;
  }
}

WorkTotals WorkLogReader::finished() const& {
  if (!endsInsideALine()) return totals_;
  return WorkLogReader(*this).finished();
}

WorkTotals WorkLogReader::finished() && {
  if (overlong_) {
    countUnreadLine();
  } else if (!pending_.empty()) {
    readLine(pending_);
  }
  return std::move(totals_);
}

void WorkLogReader::countUnreadLine() {
  ++lineNumber_;
  noteUnread();
}

void WorkLogReader::noteUnread() {
  if (totals_.firstUnreadLines.size() < kShownUnreadLines)
    totals_.firstUnreadLines.push_back(lineNumber_);
  ++totals_.unreadCount;
}

void WorkLogReader::readLine(std::string_view line) {
  ++lineNumber_;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (trimBlanks(line).empty()) return;
  const std::optional<WorkLogLine> fields = parseWorkLogLine(line);
  const double minutes = fields ? usedMinutes(fields->usedTime) : 0;
  // A negative time or one of more than a year is a typing slip that would falsify the sums.
  if (!fields || minutes < 0 || minutes > kMaxPeriodMinutes) {
    noteUnread();
    return;
  }
  if (fields->date < keepFrom_) return;
  auto [entry, added] =
      typeIndex_.try_emplace(toUtf8(trimBlanks(fields->workType)), totals_.types.size());
  if (added) totals_.types.push_back(entry->first);
  WorkCell& cell = totals_.cells.add(fields->date, static_cast<std::uint32_t>(entry->second));
  cell.minutes += minutes == 0 ? 0.0 : minutes;  // no "-0"
  cell.periods += 1;
}

WorkTotals readWorkLog(std::string_view content) {
  WorkLogReader reader;
  reader.feed(content);
  return std::move(reader).finished();
}

std::optional<WorkTotals> readWorkLogFile(const std::string& path, std::string& error,
                                          sys_days keepFrom) {
  std::string reason;
  bool missing = false;
  const int fd = openOwnFile(path, O_RDONLY, reason, &missing);
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (!file) {
    if (fd >= 0) {
      reason = std::strerror(errno);
      ::close(fd);
    } else if (missing) {
      return WorkTotals{};
    }
    error = "cannot read " + path + ": " + reason;
    return std::nullopt;
  }
  WorkLogReader reader(keepFrom);
  std::vector<char> buffer(1 << 16);
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
    reader.feed(std::string_view(buffer.data(), got));
  const bool failed = std::ferror(file);
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(readError);
    return std::nullopt;
  }
  return std::move(reader).finished();
}

std::string formatIsoDate(sys_days date) {
  // The log's own form, turned round.
  const std::string us = formatLogDate(date);
  // "03-05-2024" gives "2024" from position 6 and "03-05" from the front, joined as "2024-03-05".
  return us.substr(6) + '-' + us.substr(0, 5);
}

namespace {

// The shares to a tenth of a percent that add up to 100.0: each type's exact share taken down to
// its tenth, and the tenths left over handed to the largest remainders (the larger type first
// where two are equal), so that no shown share is off by more than a tenth.
void shareInTenthsOfAPercent(WorkSummary& summary) {
  if (!(summary.totalMinutes > 0)) return;
  constexpr long kWhole = 1000;
  std::vector<long> tenths(summary.types.size());
  std::vector<double> remainders(summary.types.size());
  long handedOut = 0;
  for (std::size_t i = 0; i < summary.types.size(); ++i) {
    const double exact = kWhole * summary.types[i].minutes / summary.totalMinutes;
    // A share that is a whole tenth but for the last bit of a double is that tenth.
    tenths[i] = static_cast<long>(std::floor(exact + 1e-9));
    remainders[i] = exact - static_cast<double>(tenths[i]);
    handedOut += tenths[i];
  }
  std::vector<std::size_t> order(summary.types.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (remainders[a] != remainders[b]) return remainders[a] > remainders[b];
    return summary.types[a].minutes > summary.types[b].minutes;
  });
  for (std::size_t k = 0; handedOut < kWhole && k < order.size(); ++k, ++handedOut)
    ++tenths[order[k]];
  for (std::size_t i = 0; i < summary.types.size(); ++i)
    summary.types[i].sharePercent = static_cast<double>(tenths[i]) / 10;
}

// The summary of `cells`, moving each day's cells out of `owned` where it is given.
WorkSummary summarizeCells(const std::vector<std::string>& typeNames, const WorkCells::Days& cells,
                           WorkCells::Days* owned, sys_days today, int days) {
  WorkSummary summary;
  days = std::max(days, 1);
  summary.last = today;
  summary.first = today - std::chrono::days(days - 1);
  const auto dayIndex = [&](std::int32_t number) -> std::optional<std::size_t> {
    const sys_days date{std::chrono::days(number)};
    if (date < summary.first || date > summary.last) return std::nullopt;
    return static_cast<std::size_t>((date - summary.first).count());
  };

  // The types seen in the range, in order of their names.
  std::vector<std::size_t> place(typeNames.size(), SIZE_MAX);
  for (const auto& [number, day] : cells)
    if (dayIndex(number))
      for (const WorkCell& cell : day) place[cell.type] = 0;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < place.size(); ++i)
    if (place[i] == 0) order.push_back(i);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return typeNames[a] < typeNames[b]; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    place[order[i]] = i;
    summary.types.push_back({typeNames[order[i]]});
  }

  summary.days.resize(static_cast<std::size_t>(days));
  for (int d = 0; d < days; ++d)
    summary.days[static_cast<std::size_t>(d)].date = summary.first + std::chrono::days(d);
  const auto fill = [&](std::int32_t number, auto&& day) {
    const std::optional<std::size_t> index = dayIndex(number);
    if (!index) return;
    std::vector<DayTotal::Entry>& byType = summary.days[*index].byType;
    byType = std::forward<decltype(day)>(day);
    for (DayTotal::Entry& e : byType) e.type = static_cast<std::uint32_t>(place[e.type]);
    std::sort(byType.begin(), byType.end(),
              [](const DayTotal::Entry& a, const DayTotal::Entry& b) { return a.type < b.type; });
  };
  if (owned) {
    for (auto it = owned->begin(); it != owned->end(); it = owned->erase(it))
      fill(it->first, std::move(it->second));
  } else {
    for (const auto& [number, day] : cells) fill(number, day);
  }
  // Summed day after day, type after type.
  for (DayTotal& day : summary.days) {
    for (const DayTotal::Entry& e : day.byType) {
      day.totalMinutes += e.minutes;
      day.totalPeriods += e.periods;
      summary.types[e.type].minutes += e.minutes;
      summary.types[e.type].periods += e.periods;
      summary.totalMinutes += e.minutes;
      summary.totalPeriods += e.periods;
    }
  }
  shareInTenthsOfAPercent(summary);
  return summary;
}

}  // namespace

WorkSummary summarize(const WorkTotals& totals, sys_days today, int days) {
  return summarizeCells(totals.types, totals.cells.days(), nullptr, today, days);
}

WorkSummary summarize(WorkTotals&& totals, sys_days today, int days) {
  WorkCells::Days cells = totals.cells.take();
  return summarizeCells(totals.types, cells, &cells, today, days);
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
