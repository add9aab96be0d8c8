// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_format.h"

#include <algorithm>
#include <initializer_list>

#include "window/numbers.h"

namespace tavo {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The file as one stream of items separated by commas and line ends.
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

  // The next item; false at the end of the bytes, leaving `item` as it was.
  bool next(std::string& item) {
    // Line ends count as blanks here, so a line broken after a comma reads as one.
    while (pos_ < bytes_.size() && (isBlank(bytes_[pos_]) || isLineEnd(bytes_[pos_]))) ++pos_;
    // A comma at the very end thus yields no further empty item, while a,,b gives three, the
    // middle one empty.
    if (pos_ == bytes_.size()) return false;
    if (bytes_[pos_] == '"') {
      item = quoted();
      skipToSeparator();
    } else {
      // Blanks before the separator stay in the item, and a quote further inside it is ordinary
      // text.
      const std::size_t start = pos_;
      while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
      item = std::string(bytes_.substr(start, pos_ - start));
      // Only a comma is passed here; a line end is left for the next call to skip.
      if (pos_ < bytes_.size() && bytes_[pos_] == ',') ++pos_;
    }
    return true;
  }

 private:
  // From the opening quote to the closing one; a doubled quote stands for one quote.
  std::string quoted() {
    std::string text;
    ++pos_;
    while (pos_ < bytes_.size()) {
      const std::size_t quote = bytes_.find('"', pos_);
      // Without a closing quote the item runs to the end of the bytes, line ends included.
      if (quote == std::string_view::npos) break;
      text.append(bytes_.substr(pos_, quote - pos_));
      pos_ = quote + 1;
      // For "a""b" the first pass adds a and one quote; the second adds b and returns a"b.
      if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
        text.push_back('"');
        ++pos_;
      } else {
        return text;
      }
    }
    text.append(bytes_.substr(pos_));
    pos_ = bytes_.size();
    return text;
  }

  // Drops whatever stands between a closing quote and the next separator.
  void skipToSeparator() {
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == ',') ++pos_;
  }

  // Not a copy: the caller's bytes must outlive the reader.
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::string quotedItem(std::string_view text) {
  std::string item = "\"";
  for (char c : text) {
    if (c == '"') item.push_back('"');
    item.push_back(c);
  }
  item.push_back('"');
  return item;
}

void appendLine(std::string& out, std::initializer_list<std::string> items) {
  bool first = true;
  for (const std::string& item : items) {
    if (!first) out.push_back(',');
    out += item;
    first = false;
  }
  out += kCrLf;
}

int tickValue(const std::string& text) {
  // Clamped before the cast, so a huge number cannot overflow the int; a rounded 7 becomes 2 and
  // -1 becomes 0.
  return static_cast<int>(std::clamp(roundHalfEven(leadingNumber(text)), 0.0, 2.0));
}

constexpr const char* kDimLabel = "dim only the programs:0/1";

}  // namespace

std::string formatSettings(const SettingsValues& v) {
  std::string out;
  appendLine(out, {quotedItem(v.Text1_0), quotedItem(v.Text1_3)});
  appendLine(out, {quotedItem(v.Text1_4), quotedItem(v.Text1_5)});
  for (const auto& row : v.stations) {
    appendLine(out, {quotedItem(row[0]), quotedItem(row[1]), quotedItem(row[2]), quotedItem(row[3]),
                     quotedItem(row[4]), quotedItem(row[5]), quotedItem(row[6])});
  }
  const auto& t = v.ticks;
  appendLine(out, {std::to_string(t[0]), std::to_string(t[1]), std::to_string(t[2]),
                   std::to_string(t[3]), std::to_string(t[4]), std::to_string(t[5])});
  appendLine(out, {quotedItem(v.wamppath)});
  appendLine(out, {quotedItem(v.tvpath)});
  appendLine(out, {quotedItem(v.radiopath)});
  appendLine(out, {quotedItem(v.playerpath)});
  appendLine(out, {quotedItem("## for combo1  2 row of default val")});
  for (std::size_t i = 0; i < 3; ++i)
    appendLine(out, {quotedItem(i < v.presets.size() ? v.presets[i] : std::string())});
  appendLine(out, {quotedItem(v.skey1)});
  appendLine(out, {quotedItem(v.skey2)});
  appendLine(out, {quotedItem("## for counter mode mod number")});
  appendLine(out, {std::to_string(v.countermod)});
  appendLine(out, {quotedItem("scan hold:xx"), quotedItem(v.Text1_1)});
  // Only when chosen: the file of a user who keeps the master stays as it always was.
  if (v.dimprograms != 0) appendLine(out, {quotedItem(kDimLabel), "1"});
  return out;
}

SettingsValues parseSettings(std::string_view bytes, const SettingsValues& defaults) {
  SettingsValues v = defaults;
  v.presets.clear();
  // Some editors put a UTF-8 byte order mark in front.
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  ItemReader in(bytes);
  std::string dropped;

  in.next(v.Text1_0);
  in.next(v.Text1_3);
  in.next(v.Text1_4);
  in.next(v.Text1_5);
  for (auto& row : v.stations)
    for (std::string& cell : row) in.next(cell);
  for (std::size_t i = 0; i < v.ticks.size(); ++i)
    if (in.next(v.stationflags[i])) v.ticks[i] = tickValue(v.stationflags[i]);
  in.next(v.wamppath);
  in.next(v.tvpath);
  in.next(v.radiopath);
  in.next(v.playerpath);
  in.next(dropped);
  for (int i = 0; i < 3; ++i) {
    std::string entry;
    if (in.next(entry)) v.presets.push_back(entry);
  }
  in.next(v.skey1);
  in.next(v.skey2);
  in.next(dropped);
  std::string counter;
  if (in.next(counter)) v.countermod = toInt16Nearest(leadingNumber(counter));
  in.next(v.scanHoldLabel);
  in.next(v.Text1_1);
  std::string label, dim;
  // No such line, or anything but a 1 after its label, dims the master as before the choice.
  v.dimprograms = in.next(label) && in.next(dim) && leadingNumber(dim) == 1 ? 1 : 0;
  return v;
}

}  // namespace tavo
