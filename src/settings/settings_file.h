#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class Form1;
struct TextBox;

// Every item of tavo.ini, in file order.
struct SettingsValues {
  std::string Text1_0, Text1_3;                        // "dim ad [min]", "to level [%]"
  std::string Text1_4, Text1_5;                        // "dim [min]", "no dim [min]"
  std::array<std::array<std::string, 7>, 4> stations;  // station table rows 1 to 4, cells 0 to 6
  std::array<int, 6> ticks{};                          // station ticks 1 to 6
  std::array<std::string, 6> stationflags;  // the tick items as read; the writer uses `ticks`
  std::string wamppath, tvpath, radiopath, playerpath;
  std::vector<std::string> presets;  // preset entries 2 to 4; a short file holds fewer
  std::string skey1, skey2;
  std::int16_t countermod = 0;
  std::string scanHoldLabel;  // read and dropped; the writer writes its fixed label
  std::string Text1_1;        // "scan duration [sec]"

  bool operator==(const SettingsValues&) const = default;
};

// A larger file is not read; a settings file is a few hundred bytes.
constexpr std::size_t kMaxSettingsBytes = 4 * 1024 * 1024;

// The file's 20 lines, CR LF. A double quote inside a text is written doubled so that it survives.
std::string formatSettings(const SettingsValues& values);

// Reads the items in order, whatever lines they stand on. Items missing at the end keep their
// values from `defaults`; `presets` lists only the entries found.
SettingsValues parseSettings(std::string_view bytes, const SettingsValues& defaults);

struct SettingsRead {
  enum Outcome { Read, Missing, Unreadable };
  Outcome outcome = Unreadable;
  std::string bytes;   // the whole file when it was read
  std::string reason;  // why it was not
};

// The whole file, when it is a regular file no larger than the limit that can be read to its end.
SettingsRead readSettingsBytes(const std::string& path);

// True when the file exists and the user may not, or does not want to, write it.
bool isWriteProtected(const std::string& path);

// Replaces the file at `path` with `bytes` through a synced temporary beside it, so a failed write
// leaves the old file whole. A symbolic link is written through to the file it names. A success
// removes the temporaries that interrupted earlier writes left. On failure `error` holds the
// reason.
bool writeFileReplacing(const std::string& path, const std::string& bytes, std::string& error);
// Removes the temporaries of writes to `path` that never reached their rename (the program was
// killed in the middle).
void removeStaleTemporaries(const std::string& path);

// tavo.ini in the program folder, read into the main window at start-up and written from it at
// shutdown. A file that could not be read, or that the user write-protected, is never replaced.
class SettingsFile {
 public:
  explicit SettingsFile(Form1& form);

  void read1();
  void write1();
  // Takes the two items of the last line: the label into `str0`, the scan duration into `obj1`.
  void input2(std::string& str0, TextBox& obj1);

  std::string path() const;

 private:
  SettingsValues fromWindow() const;
  void toWindow(const SettingsValues& values);
  std::string load();
  void tell(const std::string& text, bool error);

  Form1& form_;
  SettingsValues read_;
  bool saving_ = true;
};

}  // namespace tavo
