// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace tavo {

// The record on disk that lets a start after a crash put the master volume back. It must hear of
// every change to the restores the shutdown would run, and of every write of the master volume
// before it reaches the speakers and after, so that it is on disk first and goes only once the
// speakers are back.
class CrashRecord {
 public:
  virtual ~CrashRecord() = default;
  virtual void restoresChanged() = 0;
  virtual void beforeMasterWrite(int percent) = 0;
  virtual void afterMasterWrite(int percent, bool written) = 0;
  // The user's level, when the master reads `level` because the program left it there and could
  // not give that level back; else nothing. A hold that begins then keeps the user's level.
  virtual std::optional<int> unreturnedLevel(int level) = 0;
};

}  // namespace tavo
