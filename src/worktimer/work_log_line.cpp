/*
 * Turns a work-log entry into one line of text and back. Writing blanks out separators inside the
 * free-text fields, so a written line has exactly four fields: used time, clock time, date, work
 * type. Reading is more lenient: it accepts extra separators in the first or last field and uses
 * the date's position to tell which of the two holds them. Text that fits neither layout gives an
 * empty result.
 */
#include "worktimer/work_log_line.h"

#include <vector>

#include "window/numbers.h"

namespace tavo {

namespace {

using namespace std::chrono;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Puts one blank for each separator or line-break character, so a typed text can neither add a
// field nor start a second line; its length stays the same.
std::string asField(std::string_view text) {
  std::string field(text);
  for (char& c : field)
    if (c == kWorkLogFieldSeparator || c == '\r' || c == '\n') c = ' ';
  return field;
}

// Rebuilds a field that was split at its own separators. `from` must be a valid index, as that
// field is read unconditionally; `to` is exclusive.
std::string joinFields(const std::vector<std::string_view>& fields, std::size_t from,
                       std::size_t to) {
  std::string joined(fields[from]);
  for (std::size_t i = from + 1; i < to; ++i) {
    joined += kWorkLogFieldSeparator;
    joined += fields[i];
  }
  return joined;
}

int twoDigits(const char* s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// Fills from the right and pads with zeros: 7 at width 2 gives "07". Digits beyond the width are
// dropped from the left.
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
  return asField(line.usedTime) + kWorkLogFieldSeparator + asField(line.clockTime) +
         kWorkLogFieldSeparator + formatLogDate(line.date) + kWorkLogFieldSeparator +
         asField(line.workType);
}

std::optional<WorkLogLine> parseWorkLogLine(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find(kWorkLogFieldSeparator, start);
    // The last field has no separator after it, so npos is passed on as the length and takes the
    // rest, which may be empty.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  const std::size_t n = fields.size();
  if (n < 4) return std::nullopt;
  // The clock time and the date are written by the program and hold no TAB.
  if (const std::optional<sys_days> date = parseLogDate(fields[2]))
    return WorkLogLine{std::string(fields[0]), std::string(fields[1]), *date,
                       joinFields(fields, 3, n)};
  // With the date second to last, the extra separators belong to the used time: of the five fields
  // "1", "30", "0:30", "05-06-2024", "code", the first two are joined again. At four fields this
  // position is index 2, already tried above.
  if (const std::optional<sys_days> date = n > 4 ? parseLogDate(fields[n - 2]) : std::nullopt)
    return WorkLogLine{joinFields(fields, 0, n - 3), std::string(fields[n - 3]), *date,
                       std::string(fields[n - 1])};
  return std::nullopt;
}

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
  // The year is read in two halves: "2024" gives 20 * 100 + 24.
  const int year = twoDigits(text.data() + 6) * 100 + twoDigits(text.data() + 8);
  const year_month_day date{std::chrono::year(year),
                            month(static_cast<unsigned>(twoDigits(text.data()))),
                            day(static_cast<unsigned>(twoDigits(text.data() + 3)))};
  // Needed before the conversion, which would carry 02-30-2023 over to 2 March instead of
  // rejecting it.
  if (!date.ok()) return std::nullopt;
  return sys_days(date);
}

}  // namespace tavo
