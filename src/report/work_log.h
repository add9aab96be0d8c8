// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavo {

// How many numbers of unreadable lines are kept and shown; the rest are only counted.
inline constexpr std::size_t kShownUnreadLines = 20;

// The minutes and periods of one work type on one day.
struct WorkCell {
  std::uint32_t type = 0;  // the index of the work type
  int periods = 0;
  double minutes = 0;
  bool operator==(const WorkCell&) const = default;
};

// The cells of the days with work: per day the types with work, in the order of their index. A
// long log costs some bytes per day and type with work, not a map's node per cell.
class WorkCells {
 public:
  using Day = std::vector<WorkCell>;
  // By the day's number since 1 January 1970.
  using Days = std::unordered_map<std::int32_t, Day>;

  WorkCells() = default;
  // A copy or a move finds its days anew.
  WorkCells(const WorkCells& other) : days_(other.days_), size_(other.size_) {}
  WorkCells(WorkCells&& other) noexcept
      : days_(std::move(other.days_)), size_(std::exchange(other.size_, 0)) {
    other.last_ = nullptr;
  }
  WorkCells& operator=(const WorkCells& other) {
    if (this != &other) *this = WorkCells(other);
    return *this;
  }
  WorkCells& operator=(WorkCells&& other) noexcept {
    days_ = std::move(other.days_);
    size_ = std::exchange(other.size_, 0);
    last_ = other.last_ = nullptr;
    return *this;
  }

  // The cell of the type on the day, made empty when there is none yet.
  WorkCell& add(std::chrono::sys_days date, std::uint32_t type);
  // The cell of WorkTotals::key(date, type); std::out_of_range when there is none.
  WorkCell at(std::uint64_t key) const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Days& days() const { return days_; }
  // Hands the days over, leaving none.
  Days take();

 private:
  Days days_;
  std::size_t size_ = 0;
  Day* last_ = nullptr;  // the day added to last
  std::int32_t lastNumber_ = 0;
};

// What a reading of tavo.log found, summed as it was read: one cell per day and work type with
// work, nothing per line. Nothing is dropped silently: a line that could not be read is counted
// and the first of them named by number (counted from 1); only empty lines are passed over.
struct WorkTotals {
  std::vector<std::string> types;  // UTF-8, in order of first appearance
  WorkCells cells;
  std::size_t unreadCount = 0;
  std::vector<std::size_t> firstUnreadLines;  // up to kShownUnreadLines

  // The day's number since 1 January 1970 in the high half, the type's index in the low one.
  static std::uint64_t key(std::chrono::sys_days date, std::size_t type);
  static std::chrono::sys_days dateOf(std::uint64_t key);
  static std::size_t typeOf(std::uint64_t key);
};

// Reads the log a piece at a time, as the writer writes it: four TAB-separated fields, CR LF or
// LF. The minutes are the used time's leading number, 0 when it has none.
class WorkLogReader {
 public:
  // The work-log dialogue's boxes take some thousands of characters; a longer line is counted as
  // unread without being held.
  static constexpr std::size_t kMaxLineBytes = 1 << 20;

  // Periods before `keepFrom` are read and checked but not kept: no range reaches back to them.
  explicit WorkLogReader(std::chrono::sys_days keepFrom = std::chrono::sys_days::min())
      : keepFrom_(keepFrom) {}

  // Sums the lines that `bytes` completes; an unended last part waits for what follows.
  void feed(std::string_view bytes);
  // The sums of the lines ended so far.
  const WorkTotals& totals() const { return totals_; }
  bool endsInsideALine() const { return !pending_.empty() || overlong_; }
  // The sums of everything fed, an unended last line read as a line.
  WorkTotals finished() const&;
  // The same, taking them from the reader, which is done with.
  WorkTotals finished() &&;

 private:
  void readLine(std::string_view line);
  void countUnreadLine();
  void noteUnread();  // the line just counted could not be read

  std::chrono::sys_days keepFrom_;
  WorkTotals totals_;
  std::unordered_map<std::string, std::size_t> typeIndex_;
  std::string pending_;
  std::size_t searched_ = 0;  // how much of `pending_` holds no line end
  bool overlong_ = false;     // the line under way is longer than kMaxLineBytes
  std::size_t lineNumber_ = 0;
  bool started_ = false;
};

// The whole of `content` read as a log.
WorkTotals readWorkLog(std::string_view content);

// Reads the file at `path`, keeping the periods from `keepFrom` on. A missing file is an empty log
// (nothing was logged yet); a file that exists but cannot be read gives nothing and a message in
// `error`.
std::optional<WorkTotals> readWorkLogFile(
    const std::string& path, std::string& error,
    std::chrono::sys_days keepFrom = std::chrono::sys_days::min());

// yyyy-mm-dd, for the machine-read formats.
std::string formatIsoDate(std::chrono::sys_days date);

// A period's minutes beyond this are taken for a typing slip: no period outlasts the longest range.
inline constexpr double kMaxPeriodMinutes = 365.0 * 24 * 60;

struct TypeTotal {
  std::string type;
  int periods = 0;
  double minutes = 0;
  // Of the range's minutes, to a tenth: the shares of a range add up to 100.0.
  double sharePercent = 0;
};

struct DayTotal {
  // `type` is the index into WorkSummary::types.
  using Entry = WorkCell;
  std::chrono::sys_days date;
  std::vector<Entry> byType;  // the types with work on the day, in the order of WorkSummary::types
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

WorkSummary summarize(const WorkTotals& totals, std::chrono::sys_days today, int days);
// The same, taking the cells from `totals`, which keeps its types and unread lines: a report made
// once holds the cells only once.
WorkSummary summarize(WorkTotals&& totals, std::chrono::sys_days today, int days);

// Today in the desktop's time zone.
std::chrono::sys_days localToday();

}  // namespace tavo
