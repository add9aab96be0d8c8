// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop.h"
#include "volume/program_streams.h"
#include "window/crash_record.h"

namespace tavo {

class Module2;
class RestoresOnClose;
struct Label;

// While a feature holds the master volume below the level the user had, a small record in the
// settings folder keeps that level and the levels the program may have left the speakers at, so
// that a start after a crash, a kill or a power cut can put the speakers back. The record is on
// disk before each write that lowers the volume and goes only after the write that brings it back.
// It names the process that wrote it: runs in other sessions may share the folder, and a record
// of a run that still goes on is left to that run.
class CrashRestore : public CrashRecord {
 public:
  struct Record {
    int putBack = 0;
    int written = 0;               // what the master read after the program's last write
    std::optional<int> writing{};  // a write under way: the master reads this or `written`
    // The master control's own value of the level to put back, as read: on a range that is no
    // multiple of 100 a percent stands for several values, and the percent's own is lower.
    std::optional<std::int64_t> rawPutBack{};
    std::optional<ProcessStamp> writer{};  // records of older versions name none
    bool operator==(const Record&) const = default;
    // Whether the speakers at `level` may have been left there by the program. A write sets the
    // channels one after the other: cut short, it leaves their mean between the two levels.
    bool names(int level) const {
      if (!writing) return level == written;
      return level >= std::min(written, *writing) && level <= std::max(written, *writing);
    }
  };

  // The start of the status line's note when no record can be kept; the reason follows.
  static constexpr const char* kNoRecordNote = "The volume cannot be restored after a crash: ";

  // Hears of every change of `restores` and every master write of `module2`; says in
  // `statusLine` when it has put a level back, and when it cannot keep a record.
  CrashRestore(RestoresOnClose& restores, Module2& module2, System& system, Label& statusLine);
  ~CrashRestore() override;
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;

  // Once the mixer is open: a record left by a run that ended without its shutdown puts its level
  // back when the master still reads a level that run left and is below it, and goes; so do the
  // temporaries of a record write that was cut short. A record of a run that still goes on, or
  // that another machine's run wrote, is left alone. Records are kept from then on.
  void recover();
  // The mixer's sound server stopped answering or went away: the record stays as it is until
  // recover() runs again, so that a level that could not be given back is put back then, or by
  // the next start.
  void suspend();

  std::string path() const;

  static std::string format(const Record& record);
  static std::optional<Record> parse(const std::string& text);

 private:
  void restoresChanged() override;
  void beforeMasterWrite(int percent) override;
  void afterMasterWrite(int percent, bool written) override;
  std::optional<int> unreturnedLevel(int level) override;
  // Brings the record in line with the registered restores and the level now read.
  void update();
  // Puts back the level of `record`, a crashed run's or one this run could not give back.
  void putBack(const Record& record, bool resumed);
  // Whether the record fits the master control: levels it could read, a value in its range.
  bool fitsMaster(const Record& record) const;
  void write(Record record);
  void remove();
  // The record on disk when it is another run's that may still go on: that run's to keep.
  std::optional<Record> othersRecord();
  std::string othersRecordReason(const Record& theirs) const;
  void keepRawPutBack(int putBack);
  // The status line's note about the record, `reason` why none can be kept; empty: none.
  void noteNoRecord(const std::string& reason);

  RestoresOnClose& restores_;
  Module2& module2_;
  System& system_;
  Label& statusLine_;
  // Until the mixer has opened and an old record has been looked at, none is written or removed.
  bool recovered_ = false;
  bool suspended_ = false;
  bool keepRecord_ = false;  // the last master write failed
  std::optional<Record> onDisk_;
  // The record of a level that could not be given back: the speakers may still be where it says.
  std::optional<Record> unreturned_;
  // What the master reads after the program's latest write while the volume is held.
  std::optional<int> lastWritten_;
  // The level to put back and its raw value, as read when the hold began; none when unknown.
  std::optional<std::pair<int, std::optional<std::int64_t>>> rawPutBack_;
  bool mayExist_ = false;     // an older record may still be there after a failed write
  std::string note_;          // the status line's note about a level put back, while shown
  std::string noRecordNote_;  // the status line's note that no record can be kept, while shown
};

// While a dim holds programs' streams below their own volume, a record beside the master's names
// each stream, its process and the volumes it may have been left at, so that a start after a
// crash or a kill gives back those whose program still plays at such a volume. It is on disk
// before each round of writes and goes after the round that gives every stream back.
class StreamRestore : public StreamRecord {
 public:
  struct Record {
    std::vector<HeldStream> streams;
    ProcessStamp writer;
    bool operator==(const Record&) const = default;
  };

  StreamRestore(ProgramStreams& streams, System& system);
  ~StreamRestore() override;
  StreamRestore(const StreamRestore&) = delete;
  StreamRestore& operator=(const StreamRestore&) = delete;

  // At start: a record of a run that ended without its shutdown gives its streams back and goes;
  // one whose streams the sound server cannot be asked about stays for the next start. Another
  // run's record that still goes on is left alone. Touches the sound server only when there is a
  // record. Records are kept from then on.
  void recover();

  std::string path() const;
  static std::string format(const Record& record);
  static std::optional<Record> parse(const std::string& text);

 private:
  void streamsHeld(const std::vector<HeldStream>& held) override;
  // Whether the record on disk is another run's that may still go on.
  bool othersRecord();

  ProgramStreams& streams_;
  System& system_;
  // A crashed run's streams the server could not be asked about: kept in every record till a
  // start gives them back.
  std::vector<HeldStream> leftover_;
  bool recovered_ = false;
  bool onDisk_ = false;
};

}  // namespace tavo
