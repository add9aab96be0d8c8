#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "window/form1.h"
#include "window/numbers.h"

namespace tavo {

namespace {

constexpr std::string_view kCrLf = "\r\n";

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
    if (pos_ == bytes_.size()) return false;
    if (bytes_[pos_] == '"') {
      item = quoted();
      skipToSeparator();
    } else {
      const std::size_t start = pos_;
      while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
      item = std::string(bytes_.substr(start, pos_ - start));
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
      if (quote == std::string_view::npos) break;
      text.append(bytes_.substr(pos_, quote - pos_));
      pos_ = quote + 1;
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

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::string quoted(std::string_view text) {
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
  return static_cast<int>(std::clamp(roundHalfEven(leadingNumber(text)), 0.0, 2.0));
}

// At most `limit` bytes of the file; nothing when it is not a regular file that can be read. A
// FIFO or device in its place must not block the start-up.
std::string readFilePrefix(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // Sized by the file, not by the limit: a settings file is a few hundred bytes.
    char chunk[4096];
    while (bytes.size() < limit) {
      const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::string formatSettings(const SettingsValues& v) {
  std::string out;
  appendLine(out, {quoted(v.Text1_0), quoted(v.Text1_3)});
  appendLine(out, {quoted(v.Text1_4), quoted(v.Text1_5)});
  for (const auto& row : v.stations) {
    appendLine(out, {quoted(row[0]), quoted(row[1]), quoted(row[2]), quoted(row[3]), quoted(row[4]),
                     quoted(row[5]), quoted(row[6])});
  }
  const auto& t = v.ticks;
  appendLine(out, {std::to_string(t[0]), std::to_string(t[1]), std::to_string(t[2]),
                   std::to_string(t[3]), std::to_string(t[4]), std::to_string(t[5])});
  appendLine(out, {quoted(v.wamppath)});
  appendLine(out, {quoted(v.tvpath)});
  appendLine(out, {quoted(v.radiopath)});
  appendLine(out, {quoted(v.playerpath)});
  appendLine(out, {quoted("## for combo1  2 row of default val")});
  for (std::size_t i = 0; i < 3; ++i)
    appendLine(out, {quoted(i < v.presets.size() ? v.presets[i] : std::string())});
  appendLine(out, {quoted(v.skey1)});
  appendLine(out, {quoted(v.skey2)});
  appendLine(out, {quoted("## for counter mode mod number")});
  appendLine(out, {std::to_string(v.countermod)});
  appendLine(out, {quoted("scan hold:xx"), quoted(v.Text1_1)});
  return out;
}

SettingsValues parseSettings(std::string_view bytes, const SettingsValues& defaults) {
  SettingsValues v = defaults;
  v.presets.clear();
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
  return v;
}

bool writeFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    error = std::strerror(err);
    return false;
  };

  // Keep the old file's permissions; mkstemp makes the file private.
  struct stat old {};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return true;
}

SettingsFile::SettingsFile(Form1& form) : form_(form) {}

std::string SettingsFile::path() const {
  return form_.desktop.system.programFolder() + "/tavo.ini";
}

SettingsValues SettingsFile::fromWindow() const {
  const Form1& f = form_;
  SettingsValues v;
  v.Text1_0 = f.Text1_0.text;
  v.Text1_3 = f.Text1_3.text;
  v.Text1_4 = f.Text1_4.text;
  v.Text1_5 = f.Text1_5.text;
  for (std::size_t r = 0; r < v.stations.size(); ++r) v.stations[r] = f.MSFlexGrid1[r + 1];
  for (std::size_t i = 0; i < v.ticks.size(); ++i) {
    v.ticks[i] = f.Check6[i + 1];
    v.stationflags[i] = f.state.stationflags[i + 1];
  }
  v.wamppath = f.state.wamppath;
  v.tvpath = f.state.tvpath;
  v.radiopath = f.state.radiopath;
  v.playerpath = f.state.playerpath;
  for (std::size_t i = 2; i <= 4; ++i)
    v.presets.push_back(i < f.Combo1.items.size() ? f.Combo1.items[i] : std::string());
  v.skey1 = f.state.skey1;
  v.skey2 = f.state.skey2;
  v.countermod = f.state.countermod;
  v.Text1_1 = f.Text1_1.text;
  return v;
}

void SettingsFile::toWindow(const SettingsValues& v) {
  Form1& f = form_;
  f.Text1_0.text = v.Text1_0;
  f.Text1_3.text = v.Text1_3;
  f.Text1_4.text = v.Text1_4;
  f.Text1_5.text = v.Text1_5;
  for (std::size_t r = 0; r < v.stations.size(); ++r) {
    std::copy(v.stations[r].begin(), v.stations[r].end(), f.state.rowbuf.begin());
    std::copy(v.stations[r].begin(), v.stations[r].end(), f.MSFlexGrid1[r + 1].begin());
  }
  for (std::size_t i = 0; i < v.ticks.size(); ++i) f.state.stationflags[i + 1] = v.stationflags[i];
  for (std::size_t i = 0; i < v.ticks.size(); ++i) f.Check6[i + 1] = v.ticks[i];
  f.state.wamppath = v.wamppath;
  f.state.tvpath = v.tvpath;
  f.state.radiopath = v.radiopath;
  f.state.playerpath = v.playerpath;
  f.Combo1.addItem("3:1");
  f.Combo1.addItem("5:10");
  for (const std::string& entry : v.presets) f.Combo1.addItem(entry);
  f.state.skey1 = v.skey1;
  f.state.skey2 = v.skey2;
  f.state.countermod = v.countermod;
}

void SettingsFile::read1() {
  std::string str0 = "scan hold :xx";
  SettingsValues defaults = fromWindow();
  defaults.scanHoldLabel = str0;
  // A missing or unreadable file reads as empty: the window keeps its design values.
  read_ = parseSettings(readFilePrefix(path(), kMaxSettingsBytes), defaults);
  toWindow(read_);
  input2(str0, form_.Text1_1);
}

void SettingsFile::input2(std::string& str0, TextBox& obj1) {
  str0 = read_.scanHoldLabel;
  obj1.text = read_.Text1_1;
}

void SettingsFile::write1() {
  const SettingsValues values = fromWindow();
  std::copy(values.stations[3].begin(), values.stations[3].end(), form_.state.rowbuf.begin());
  const std::string file = path();
  std::string error;
  if (writeFileReplacing(file, formatSettings(values), error)) return;
  MessageBoxRequest box;
  box.text = "The settings could not be saved to " + file + ": " + error;
  box.errorIcon = true;
  form_.desktop.dialogs.messageBox(box);
}

}  // namespace tavo
