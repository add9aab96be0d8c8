// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/work_log_line.h"

#include "window/numbers.h"

namespace tavo {

namespace {

using namespace std::chrono;

// Turns a work-log entry into one line of text and back. formatWorkLogLine cleans the typed fields
// and joins them around the date from formatLogDate; parseWorkLogLine finds the separators and
// lets parseLogDate decide which split is right, since a valid date is the one field that can be
// recognised by its form. Formatting and parsing share no state, and parsing reports failure
// through an empty optional.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string asField(std::string_view text) {
  std::string field(text);
  for (char& c : field)
    if (c == kWorkLogFieldSeparator || c == '\r' || c == '\n') c = ' ';
  return field;
}

// Both characters must already be known to be digits; parseLogDate checks them first.
int twoDigits(const char* s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// Fills from the right, so 7 at width 2 gives "07"; digits beyond the width are dropped.
void appendDigits(std::string& text, unsigned value, int width) {
  std::string digits(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, value /= 10)
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  text += digits;
}

}  // namespace

std::string workLogPath(const std::string& programFolder) {
  return programFolder + "/" + kWorkLogFileName;
}

std::string formatWorkLogLine(const WorkLogLine& line) {
  // The date needs no cleaning, being made of digits and hyphens.
  return asField(line.usedTime) + kWorkLogFieldSeparator + asField(line.clockTime) +
         kWorkLogFieldSeparator + formatLogDate(line.date) + kWorkLogFieldSeparator +
         asField(line.workType);
}

std::optional<WorkLogLine> parseWorkLogLine(std::string_view line) {
  constexpr auto npos = std::string_view::npos;
  // The clock time and the date are written by the program and hold no TAB: with the date third,
  // the rest of the line is the work type.
  const std::size_t first = line.find(kWorkLogFieldSeparator);
  const std::size_t second = first == npos ? npos : line.find(kWorkLogFieldSeparator, first + 1);
  const std::size_t third = second == npos ? npos : line.find(kWorkLogFieldSeparator, second + 1);
  if (third == npos) return std::nullopt;
  if (const std::optional<sys_days> date =
          parseLogDate(line.substr(second + 1, third - second - 1)))
    return WorkLogLine{std::string(line.substr(0, first)),
                       std::string(line.substr(first + 1, second - first - 1)), *date,
                       std::string(line.substr(third + 1))};
  // Else the date is the last field but one, and the used time is all before the clock time.
  const std::size_t last = line.rfind(kWorkLogFieldSeparator);
  const std::size_t beforeLast = line.rfind(kWorkLogFieldSeparator, last - 1);
  const std::size_t clockStart = line.rfind(kWorkLogFieldSeparator, beforeLast - 1);
  // With exactly three TABs this is the split that has just failed. With more, "1", "5", "0:15",
  // "03-04-2026", "Mail" fails above because "0:15" is no date, and here gives the used time "1
  // TAB 5".
  if (clockStart <= first) return std::nullopt;
  if (const std::optional<sys_days> date =
          parseLogDate(line.substr(beforeLast + 1, last - beforeLast - 1)))
    return WorkLogLine{std::string(line.substr(0, clockStart)),
                       std::string(line.substr(clockStart + 1, beforeLast - clockStart - 1)), *date,
                       std::string(line.substr(last + 1))};
  return std::nullopt;
}

// No range is checked here: WorkLogReader::readLine counts a line with a negative or too large
// result as unread.
double usedMinutes(std::string_view usedTime) { return leadingNumber(std::string(usedTime)); }

std::string formatLogDate(sys_days date) {
  const year_month_day d(date);
  std::string text;
  appendDigits(text, static_cast<unsigned>(d.month()), 2);
  text += '-';
  appendDigits(text, static_cast<unsigned>(d.day()), 2);
  text += '-';
  appendDigits(text, static_cast<unsigned>(static_cast<int>(d.year())), 4);
  return text;
}

std::optional<sys_days> parseLogDate(std::string_view text) {
  text = trimBlanks(text);
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!isDigit(text[i])) return std::nullopt;
  // For "03-04-2026" this is 20 * 100 + 26.
  const int year = twoDigits(text.data() + 6) * 100 + twoDigits(text.data() + 8);
  const year_month_day date{std::chrono::year(year),
                            month(static_cast<unsigned>(twoDigits(text.data()))),
                            day(static_cast<unsigned>(twoDigits(text.data() + 3)))};
  // Digits alone do not make a date: converted unchecked, 02-30-2026 would quietly become 2 March.
  if (!date.ok()) return std::nullopt;
  return sys_days(date);
}

}  // namespace tavo
