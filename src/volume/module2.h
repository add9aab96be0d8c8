// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/mixer.h"
#include "window/crash_record.h"

namespace tavo {

class Module1;

// The master volume as a whole-number percent, scaled to and from the mixer control's own range.
class Module2 {
 public:
  static constexpr int kSlots = 21;

  Module2(Mixer& mixer, Module1& module1) : mixer_(mixer), module1_(module1) {}

  bool mixopen(int device);
  int mixclose();
  int getvol(int slot);
  // The level, or nothing when the mixer could not be read (0 is a level).
  std::optional<int> readvol(int slot);
  // The master level a feature keeps to give back when it lowers the volume: what the master
  // reads, unless the program itself left it there and could not give the user's level back;
  // then that level. Nothing when the mixer could not be read.
  std::optional<int> readUserLevel();
  // The master control's own value, for what must be exact where a percent stands for several
  // values; nothing when it could not be read.
  std::optional<std::uint32_t> readMasterRaw();
  // Writes the master control's own value, clamped to its range, without telling the crash
  // record: only that record's own restore writes this way.
  bool setMasterRaw(std::int64_t raw);
  // What getvol(0) gives for the master control's own value `raw`.
  int masterPercentOf(std::int64_t raw) const;
  // The master control's own value that setvol(0, percent) writes.
  std::int64_t masterRawFor(int percent) const { return rawFor(mixcontrols_[0], percent); }
  bool setvol(int slot, int percent);
  // Writes `target`, passing through 2 % with a one-second wait when either side is 0.
  void setvolramp(int slot, int target, int current);

  bool getcontrol(std::uint32_t componentType, std::uint32_t controlType, MixerControlInfo& record);
  bool setcontrolvalue(const MixerControlInfo& record, int percent);
  int getcontrolvalue(const MixerControlInfo& record);

  // Told around every write of the master volume (slot 0); none: nothing is kept on disk.
  void keepCrashRecord(CrashRecord* record) { crashRecord_ = record; }
  // What `getvol(0)` reads once `percent` has been written, worked out without asking the mixer: a
  // sound server may still answer with the level from before the write.
  int readingAfterWriting(int percent) const;

  const std::array<MixerControlInfo, kSlots>& mixcontrols() const { return mixcontrols_; }
  bool isOpen() const { return open_; }

 private:
  static std::int64_t rawFor(const MixerControlInfo& record, int percent);
  static int percentOf(const MixerControlInfo& record, std::uint32_t raw);

  Mixer& mixer_;
  Module1& module1_;
  CrashRecord* crashRecord_ = nullptr;
  std::array<MixerControlInfo, kSlots> mixcontrols_{};
  bool open_ = false;
};

}  // namespace tavo
