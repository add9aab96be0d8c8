// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "report/display_width.h"

namespace tavo {

namespace {

// `width` counts terminal columns, not bytes. The `min` keeps the unsigned subtraction from
// wrapping to a huge count when the text is wider than `width`; such text comes back unpadded.
std::string padRight(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, displayWidth(text)), ' ');
}

std::string padLeft(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, displayWidth(text)), ' ') + text;
}

// Lines of the cells `row(i)` makes for i < count; the first column is left-aligned, the others
// right-aligned. The widths come from a first pass, so that only one row is held at a time.
template <typename MakeRow>
void writeAligned(std::ostream& out, std::size_t count, const MakeRow& row) {
  std::vector<std::size_t> widths;
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<std::string> cells = row(i);
    widths.resize(std::max(widths.size(), cells.size()), 0);
    for (std::size_t c = 0; c < cells.size(); ++c)
      widths[c] = std::max(widths[c], displayWidth(cells[c]));
  }
  std::string line;
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<std::string> cells = row(i);
    line.clear();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) line += "  ";
      line += c == 0 ? padRight(cells[c], widths[c]) : padLeft(cells[c], widths[c]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

void writeAligned(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  writeAligned(out, rows.size(), [&](std::size_t i) { return rows[i]; });
}

// Quotes a field that holds a comma, a quote or a line break, or that starts or ends with a space,
// and doubles the quotes inside: a"b becomes "a""b". Empty text stays an empty field.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos && !text.starts_with(' ') &&
      !text.ends_with(' '))
    return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where `char` is signed, a UTF-8 byte such as 0xC3 is negative and would pass the `< 0x20`
    // test below; as unsigned it is copied through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + '"';
}

// "4, 9, 12".
std::string numberList(const std::vector<std::size_t>& numbers) {
  std::string list;
  for (const std::size_t n : numbers) {
    if (!list.empty()) list += ", ";
    list += std::to_string(n);
  }
  return list;
}

}  // namespace

std::string formatMinutes(double minutes) {
  // Rounds to hundredths; without a precision `to_chars` then writes the shortest form, so 12.5
  // gives "12.5" and 12 gives "12". A tiny negative such as -0.001 rounds to -0, which the test
  // for 0 below turns into a plain "0".
  const double rounded = std::round(minutes * 100) / 100;
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                    std::chars_format::fixed);
  return std::string(text, result.ptr);
}

// The fixed precision keeps one decimal even for whole numbers, so 100 gives "100.0" and the
// table's shares line up at the point.
std::string formatShare(double percent) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

std::string unreadLinesMessage(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines") + " could not be read";
}

std::string unreadLineList(const WorkTotals& totals) {
  // With 12 unread lines of which 10 are listed, the text ends in " and 2 more".
  std::string list = numberList(totals.firstUnreadLines);
  if (totals.unreadCount > totals.firstUnreadLines.size())
    list += " and " + std::to_string(totals.unreadCount - totals.firstUnreadLines.size()) + " more";
  return list;
}

std::string shownTypeName(const std::string& type) {
  if (type.empty()) return kNoWorkType;
  // A type really named so is told apart by its quotes.
  if (type == kNoWorkType) return '"' + type + '"';
  return type;
}

// Returns one flag per type at its index in `summary.types`, so the caller can keep the summary's
// order; sorting indices leaves the types themselves in place. With `most` 5, six types are all
// flagged, while seven leave two unflagged. Types with equal minutes keep their order, so the
// earlier one wins the last place.
std::vector<bool> largestTypes(const WorkSummary& summary, std::size_t most) {
  std::vector<std::size_t> bySize(summary.types.size());
  for (std::size_t t = 0; t < bySize.size(); ++t) bySize[t] = t;
  std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) {
    return summary.types[a].minutes > summary.types[b].minutes;
  });
  // Grouping a single type would only rename it.
  if (bySize.size() == most + 1) ++most;
  std::vector<bool> shown(summary.types.size(), false);
  for (std::size_t i = 0; i < std::min(most, bySize.size()); ++i) shown[bySize[i]] = true;
  return shown;
}

void writeReportTable(std::ostream& out, const WorkSummary& summary, const WorkTotals& totals) {
  out << "Work log, last " << summary.days.size() << (summary.days.size() == 1 ? " day" : " days")
      << " (" << formatLogDate(summary.first) << " to " << formatLogDate(summary.last) << ")\n\n";
  if (summary.types.empty()) {
    out << "No work periods logged in these days.\n";
  } else {
    std::vector<std::vector<std::string>> rows{{"work type", "periods", "minutes", "share"}};
    for (const TypeTotal& t : summary.types)
      rows.push_back({shownTypeName(t.type), std::to_string(t.periods), formatMinutes(t.minutes),
                      formatShare(t.sharePercent) + " %"});
    rows.push_back({"total", std::to_string(summary.totalPeriods),
                    formatMinutes(summary.totalMinutes), formatShare(100) + " %"});
    writeAligned(out, rows);
    out << '\n';

    // A column per type fits a terminal for a few types; the smaller ones share one.
    const std::vector<bool> own = largestTypes(summary, kDayTableTypes);
    const bool grouped = std::find(own.begin(), own.end(), false) != own.end();
    std::vector<std::size_t> column(summary.types.size());
    std::vector<std::string> header{"day"};
    for (std::size_t t = 0; t < summary.types.size(); ++t) {
      if (!own[t]) continue;
      column[t] = header.size() - 1;
      header.push_back(shownTypeName(summary.types[t].type));
    }
    for (std::size_t t = 0; t < summary.types.size(); ++t)
      if (!own[t]) column[t] = header.size() - 1;
    if (grouped) header.push_back(kOtherTypes);
    header.push_back("total");
    std::vector<const DayTotal*> worked;
    for (const DayTotal& day : summary.days)
      if (day.totalPeriods != 0) worked.push_back(&day);
    writeAligned(out, worked.size() + 1, [&](std::size_t i) {
      if (i == 0) return header;
      const DayTotal& day = *worked[i - 1];
      std::vector<double> minutes(header.size() - 2, 0);
      for (const DayTotal::Entry& e : day.byType) minutes[column[e.type]] += e.minutes;
      std::vector<std::string> row{formatLogDate(day.date)};
      for (const double m : minutes) row.push_back(formatMinutes(m));
      row.push_back(formatMinutes(day.totalMinutes));
      return row;
    });
  }
  if (totals.unreadCount > 0)
    out << '\n' << unreadLinesMessage(totals.unreadCount) << ": " << unreadLineList(totals) << '\n';
}

void writeReportCsv(std::ostream& out, const WorkSummary& summary) {
  out << "date,work type,periods,minutes\n";
  for (const DayTotal& day : summary.days)
    for (const DayTotal::Entry& e : day.byType)
      out << formatIsoDate(day.date) << ',' << csvField(summary.types[e.type].type) << ','
          << e.periods << ',' << formatMinutes(e.minutes) << '\n';
}

void writeReportJson(std::ostream& out, const WorkSummary& summary, const WorkTotals& totals) {
  out << "{\n";
  out << "  \"from\": \"" << formatIsoDate(summary.first) << "\",\n";
  out << "  \"to\": \"" << formatIsoDate(summary.last) << "\",\n";
  out << "  \"days\": " << summary.days.size() << ",\n";
  out << "  \"periods\": " << summary.totalPeriods << ",\n";
  out << "  \"minutes\": " << formatMinutes(summary.totalMinutes) << ",\n";
  out << "  \"types\": [";
  for (std::size_t t = 0; t < summary.types.size(); ++t) {
    const TypeTotal& type = summary.types[t];
    out << (t ? "," : "") << "\n    {\"type\": " << jsonString(type.type)
        << ", \"periods\": " << type.periods << ", \"minutes\": " << formatMinutes(type.minutes)
        << ", \"share\": " << formatShare(type.sharePercent) << "}";
  }
  out << (summary.types.empty() ? "],\n" : "\n  ],\n");
  out << "  \"perDay\": [";
  bool first = true;
  for (const DayTotal& day : summary.days) {
    if (day.totalPeriods == 0) continue;
    out << (first ? "" : ",") << "\n    {\"date\": \"" << formatIsoDate(day.date)
        << "\", \"periods\": " << day.totalPeriods
        << ", \"minutes\": " << formatMinutes(day.totalMinutes) << ", \"byType\": {";
    for (std::size_t i = 0; i < day.byType.size(); ++i)
      out << (i ? ", " : "") << jsonString(summary.types[day.byType[i].type].type) << ": "
          << formatMinutes(day.byType[i].minutes);
    out << "}}";
    first = false;
  }
  out << (first ? "],\n" : "\n  ],\n");
  out << "  \"unreadLineCount\": " << totals.unreadCount << ",\n";
  out << "  \"unreadLines\": [" << numberList(totals.firstUnreadLines) << "]\n}\n";
}

std::string formatReportTable(const WorkSummary& summary, const WorkTotals& totals) {
  std::ostringstream out;
  writeReportTable(out, summary, totals);
  return std::move(out).str();
}

std::string formatReportCsv(const WorkSummary& summary) {
  std::ostringstream out;
  writeReportCsv(out, summary);
  return std::move(out).str();
}

std::string formatReportJson(const WorkSummary& summary, const WorkTotals& totals) {
  std::ostringstream out;
  writeReportJson(out, summary, totals);
  return std::move(out).str();
}

}  // namespace tavo
