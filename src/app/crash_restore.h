#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "window/crash_record.h"

namespace tavo {

class Module2;
class RestoresOnClose;
class System;
struct Label;

// While a feature holds the master volume below the level the user had, a small record in the
// settings folder keeps that level and the levels the program may have left the speakers at, so
// that a start after a crash, a kill or a power cut can put the speakers back. The record is on
// disk before each write that lowers the volume and goes only after the write that brings it back.
class CrashRestore : public CrashRecord {
 public:
  struct Record {
    int putBack = 0;
    int written = 0;             // what the master read after the program's last write
    std::optional<int> writing;  // a write under way: the master reads this or `written`
    bool operator==(const Record&) const = default;
    // Whether the speakers at `level` may have been left there by the program. A write sets the
    // channels one after the other: cut short, it leaves their mean between the two levels.
    bool names(int level) const {
      if (!writing) return level == written;
      return level >= std::min(written, *writing) && level <= std::max(written, *writing);
    }
  };

  // Hears of every change of `restores` and every master write of `module2`; says in
  // `statusLine` when it has put a level back.
  CrashRestore(RestoresOnClose& restores, Module2& module2, System& system, Label& statusLine);
  ~CrashRestore() override;
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;

  // Once the mixer is open: a record left by a run that ended without its shutdown puts its level
  // back when the master still reads a level that run left and is below it, and goes; so do the
  // temporaries of a record write that was cut short. Records are kept from then on.
  void recover();
  // The mixer's sound server stopped answering: the record stays as it is until recover() runs
  // again, so that a dim whose end could not be written is put back then, or by the next start.
  void suspend();

  std::string path() const;

  static std::string format(const Record& record);
  static std::optional<Record> parse(const std::string& text);

 private:
  void restoresChanged() override;
  void beforeMasterWrite(int percent) override;
  void afterMasterWrite(int percent, bool written) override;
  // Brings the record in line with the registered restores and the level now read.
  void update();
  void write(const Record& record);
  void remove();

  RestoresOnClose& restores_;
  Module2& module2_;
  System& system_;
  Label& statusLine_;
  // Until the mixer has opened and an old record has been looked at, none is written or removed.
  bool recovered_ = false;
  bool suspended_ = false;
  bool keepRecord_ = false;  // the last master write failed
  std::optional<Record> onDisk_;
  // What the master reads after the program's latest write while the volume is held.
  std::optional<int> lastWritten_;
  bool mayExist_ = false;  // an older record may still be there after a failed write
  std::string note_;       // the status line's note about a level put back, while shown
};

}  // namespace tavo
