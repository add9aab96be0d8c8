// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "report/work_log.h"

namespace tavo {

// Follows the work log as it grows: each look reads only what was appended since the last one,
// and the whole file again when it was replaced, shrank or was written over.
class WorkLogFollower {
 public:
  // Keeps the periods from `keepFrom` on.
  WorkLogFollower(std::string path, std::chrono::sys_days keepFrom)
      : path_(std::move(path)), keepFrom_(keepFrom), reader_(keepFrom) {}

  // Looks at the file again. False when it cannot be read, with the reason in `error`; the sums
  // of the last look stay. A missing file is an empty log.
  bool update(std::string& error);
  const WorkTotals& totals() const { return unended_ ? *unended_ : reader_.totals(); }
  // How many bytes the last look read: all of the file, or only what was added.
  off_t lastRead() const { return lastRead_; }

 private:
  void restart();

  std::string path_;
  std::chrono::sys_days keepFrom_;
  WorkLogReader reader_;
  std::optional<WorkTotals> unended_;  // the sums with a last line that has no line end yet
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t offset_ = 0;
  std::string bytesBefore_;  // the last bytes read, to tell a rewrite from an append
  off_t lastRead_ = 0;
};

}  // namespace tavo
