#pragma once

#include <optional>
#include <string>

namespace tavo {

class Form1;
class Module2;
class System;

// While a feature holds the master volume changed, a small record in the settings folder keeps the
// level to put back and the level the program wrote, so that a start after a crash, a kill or a
// power cut can put the speakers back.
class CrashRestore {
 public:
  struct Record {
    int putBack = 0;
    int written = 0;
    bool operator==(const Record&) const = default;
  };

  CrashRestore(Form1& form, Module2& module2, System& system);
  ~CrashRestore();
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;

  // At start, once the mixer is open: a record left by a run that ended without its shutdown puts
  // its level back when the master still reads what that run wrote, and goes.
  void recover();

  std::string path() const;

  static std::string format(const Record& record);
  static std::optional<Record> parse(const std::string& text);

 private:
  // Brings the record in line with the registered restores and the level now read.
  void update();
  void remove();

  Form1& form_;
  Module2& module2_;
  System& system_;
  std::optional<Record> onDisk_;
  // What the master reads after the program's latest write while the volume is held.
  std::optional<int> lastWritten_;
  bool mayExist_ = false;  // an older record may still be there after a failed write
};

}  // namespace tavo
