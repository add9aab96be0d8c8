#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "window/form1.h"
#include "window/numbers.h"

namespace tavo {

namespace {

namespace fs = std::filesystem;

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
  return static_cast<int>(std::clamp(roundHalfEven(leadingNumber(text)), 0.0, 2.0));
}

std::string tooLarge() {
  return "it is larger than " + std::to_string(kMaxSettingsBytes / (1024 * 1024)) + " MiB";
}

// No file there: writing one loses nothing.
bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

std::string reasonFor(int error) { return std::strerror(error); }

// The end of the chain of symbolic links starting at `path`, where writing it must land.
bool resolveLinks(std::string& path, std::string& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::error_code failed;
    const fs::path target = fs::read_symlink(path, failed);
    if (failed) {
      error = failed.message();
      return false;
    }
    path =
        target.is_absolute() ? target.string() : (fs::path(path).parent_path() / target).string();
  }
  error = reasonFor(ELOOP);
  return false;
}

constexpr std::string_view kTemporaryMark = ".tavo-tmp.";
constexpr std::size_t kTemporaryUniqueChars = 6;  // the XXXXXX of mkstemp

bool isOwnTemporary(const std::string& name, const std::string& target) {
  if (name.size() != target.size() + kTemporaryMark.size() + kTemporaryUniqueChars) return false;
  if (name.compare(0, target.size(), target) != 0) return false;
  if (name.compare(target.size(), kTemporaryMark.size(), kTemporaryMark) != 0) return false;
  return std::all_of(name.end() - kTemporaryUniqueChars, name.end(),
                     [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

void removeStaleTemporaries(const std::string& path) {
  const fs::path target = path;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!isOwnTemporary(it->path().filename().string(), name)) continue;
    std::error_code ignored;
    if (it->symlink_status(ignored).type() == fs::file_type::regular)
      fs::remove(it->path(), ignored);
  }
}

SettingsRead readSettingsBytes(const std::string& path) {
  SettingsRead result;
  // Non-blocking, so that a FIFO in the file's place cannot hold up the start-up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    result.outcome = isMissing(errno) ? SettingsRead::Missing : SettingsRead::Unreadable;
    result.reason = reasonFor(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.reason = reasonFor(errno);
  } else if (!S_ISREG(info.st_mode)) {
    result.reason = "it is not a regular file";
  } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxSettingsBytes) {
    result.reason = tooLarge();
  } else {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.reason = reasonFor(errno);
        break;
      }
      if (n == 0) {
        result.outcome = SettingsRead::Read;
        break;
      }
      // It grew while being read.
      if (result.bytes.size() + static_cast<std::size_t>(n) > kMaxSettingsBytes) {
        result.reason = tooLarge();
        break;
      }
      result.bytes.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (result.outcome != SettingsRead::Read) result.bytes.clear();
  return result;
}

bool isWriteProtected(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // The mode bits too: they are the user's word even where access() lets root through.
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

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
  return v;
}

bool writeFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  // Through a symbolic link to the file it names, so that the link stays.
  std::string target = path;
  if (!resolveLinks(target, error)) return false;
  if (isWriteProtected(target)) {
    error = "it is write-protected";
    return false;
  }

  std::string temp = target + std::string(kTemporaryMark) + "XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = reasonFor(errno);
    return false;
  }
  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    error = reasonFor(err);
    return false;
  };

  // Keep the old file's permissions; mkstemp makes the file private.
  struct stat old {};
  ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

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
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  removeStaleTemporaries(target);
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
  read_ = parseSettings(load(), defaults);
  toWindow(read_);
  input2(str0, form_.Text1_1);
}

// The bytes to start from: empty keeps the design values. Says once why nothing will be saved
// when that is so.
std::string SettingsFile::load() {
  System& system = form_.desktop.system;
  const std::string beside = system.executableFolder() + "/tavo.ini";
  if (system.programFolder().empty()) {
    saving_ = false;
    tell("No folder for the settings could be used (" + system.programFolderProblem() +
             "), so the settings will not be saved this run.",
         true);
    const SettingsRead read = readSettingsBytes(beside);
    return read.bytes;
  }

  // A system-wide install keeps the settings in the user's folder; until it holds a copy, the one
  // beside the program is the user's.
  const std::string own = path();
  struct stat info {};
  const bool ownExists = ::lstat(own.c_str(), &info) == 0;
  const std::string source =
      !ownExists && beside != own && ::lstat(beside.c_str(), &info) == 0 ? beside : own;

  SettingsRead read = readSettingsBytes(source);
  if (read.outcome == SettingsRead::Unreadable) {
    saving_ = false;
    tell("The settings could not be read from " + source + ": " + read.reason +
             ". Tavo starts with its design values and will not save the settings this run.",
         true);
  } else if (source == own && isWriteProtected(own)) {
    saving_ = false;
    tell(own + " is write-protected, so changes to the settings will not be saved this run.",
         false);
  }
  return read.bytes;
}

void SettingsFile::tell(const std::string& text, bool error) {
  MessageBoxRequest box;
  box.text = text;
  box.errorIcon = error;
  form_.desktop.dialogs.messageBox(box);
}

void SettingsFile::input2(std::string& str0, TextBox& obj1) {
  str0 = read_.scanHoldLabel;
  obj1.text = read_.Text1_1;
}

void SettingsFile::write1() {
  const SettingsValues values = fromWindow();
  std::copy(values.stations[3].begin(), values.stations[3].end(), form_.state.rowbuf.begin());
  if (!saving_) return;
  const std::string file = path();
  std::string error;
  if (writeFileReplacing(file, formatSettings(values), error)) return;
  tell("The settings could not be saved to " + file + ": " + error, true);
}

}  // namespace tavo
