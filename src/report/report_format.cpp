#include "report/report_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavo {

namespace {

// Columns on a terminal: code points, less the marks that sit on the letter before them.
std::size_t displayWidth(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    const bool combining = (point >= 0x300 && point <= 0x36F) || point == 0xE31 ||
                           (point >= 0xE34 && point <= 0xE3A) || (point >= 0xE47 && point <= 0xE4E);
    if (!combining) ++width;
    i += length;
  }
  return width;
}

std::string padRight(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, displayWidth(text)), ' ');
}

std::string padLeft(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, displayWidth(text)), ' ') + text;
}

std::string shownType(const std::string& type) { return type.empty() ? "(none)" : type; }

// Lines of cells; the first column is left-aligned, the others right-aligned.
std::string alignColumns(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t c = 0; c < row.size(); ++c)
      widths[c] = std::max(widths[c], displayWidth(row[c]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += c == 0 ? padRight(row[c], widths[c]) : padLeft(row[c], widths[c]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + '\n';
  }
  return out;
}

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

}  // namespace

std::string formatMinutes(double minutes) {
  const double rounded = std::round(minutes * 100) / 100;
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                    std::chars_format::fixed);
  return std::string(text, result.ptr);
}

std::string formatShare(double percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", percent);
  return text;
}

std::string unreadLinesMessage(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines") + " could not be read";
}

std::string lineNumberList(const std::vector<std::size_t>& lines) {
  std::string list;
  for (const std::size_t line : lines) {
    if (!list.empty()) list += ", ";
    list += std::to_string(line);
  }
  return list;
}

std::string formatReportTable(const WorkSummary& summary, const std::vector<std::size_t>& unread) {
  std::string out = "Work log, last " + std::to_string(summary.days.size()) +
                    (summary.days.size() == 1 ? " day" : " days") + " (" +
                    formatLogDate(summary.first) + " to " + formatLogDate(summary.last) + ")\n\n";
  if (summary.types.empty()) {
    out += "No work periods logged in these days.\n";
  } else {
    std::vector<std::vector<std::string>> rows{{"work type", "periods", "minutes", "share"}};
    for (const TypeTotal& t : summary.types)
      rows.push_back({shownType(t.type), std::to_string(t.periods), formatMinutes(t.minutes),
                      formatShare(t.sharePercent) + " %"});
    rows.push_back({"total", std::to_string(summary.totalPeriods),
                    formatMinutes(summary.totalMinutes), formatShare(100) + " %"});
    out += alignColumns(rows) + '\n';

    std::vector<std::string> header{"day"};
    for (const TypeTotal& t : summary.types) header.push_back(shownType(t.type));
    header.push_back("total");
    std::vector<std::vector<std::string>> days{header};
    for (const DayTotal& day : summary.days) {
      if (day.totalPeriods == 0) continue;
      std::vector<std::string> row{formatLogDate(day.date)};
      for (const double m : day.minutes) row.push_back(formatMinutes(m));
      row.push_back(formatMinutes(day.totalMinutes));
      days.push_back(std::move(row));
    }
    out += alignColumns(days);
  }
  if (!unread.empty())
    out += '\n' + unreadLinesMessage(unread.size()) + ": " + lineNumberList(unread) + '\n';
  return out;
}

std::string formatReportCsv(const WorkSummary& summary) {
  std::string out = "date,work type,periods,minutes\n";
  for (const DayTotal& day : summary.days)
    for (std::size_t t = 0; t < summary.types.size(); ++t)
      if (day.periods[t] > 0)
        out += formatIsoDate(day.date) + ',' + csvField(summary.types[t].type) + ',' +
               std::to_string(day.periods[t]) + ',' + formatMinutes(day.minutes[t]) + "\n";
  return out;
}

std::string formatReportJson(const WorkSummary& summary, const std::vector<std::size_t>& unread) {
  std::string out = "{\n";
  out += "  \"from\": \"" + formatIsoDate(summary.first) + "\",\n";
  out += "  \"to\": \"" + formatIsoDate(summary.last) + "\",\n";
  out += "  \"days\": " + std::to_string(summary.days.size()) + ",\n";
  out += "  \"periods\": " + std::to_string(summary.totalPeriods) + ",\n";
  out += "  \"minutes\": " + formatMinutes(summary.totalMinutes) + ",\n";
  out += "  \"types\": [";
  for (std::size_t t = 0; t < summary.types.size(); ++t) {
    const TypeTotal& type = summary.types[t];
    out += std::string(t ? "," : "") + "\n    {\"type\": " + jsonString(type.type) +
           ", \"periods\": " + std::to_string(type.periods) +
           ", \"minutes\": " + formatMinutes(type.minutes) +
           ", \"share\": " + formatShare(type.sharePercent) + "}";
  }
  out += summary.types.empty() ? "],\n" : "\n  ],\n";
  out += "  \"perDay\": [";
  bool first = true;
  for (const DayTotal& day : summary.days) {
    if (day.totalPeriods == 0) continue;
    out += std::string(first ? "" : ",") + "\n    {\"date\": \"" + formatIsoDate(day.date) +
           "\", \"periods\": " + std::to_string(day.totalPeriods) +
           ", \"minutes\": " + formatMinutes(day.totalMinutes) + ", \"byType\": {";
    bool firstType = true;
    for (std::size_t t = 0; t < summary.types.size(); ++t) {
      if (day.periods[t] == 0) continue;
      out += std::string(firstType ? "" : ", ") + jsonString(summary.types[t].type) + ": " +
             formatMinutes(day.minutes[t]);
      firstType = false;
    }
    out += "}}";
    first = false;
  }
  out += first ? "],\n" : "\n  ],\n";
  out += "  \"unreadLines\": [" + lineNumberList(unread) + "]\n}\n";
  return out;
}

}  // namespace tavo
