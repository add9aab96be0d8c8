// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/crash_record.h"

namespace tavo {

// A feature that has changed something it must put back before the program goes (a dimmed volume)
// registers how under its own name; the shutdown runs these first, the latest first, so the level
// from before the first feature dimmed is the one that stays.
class RestoresOnClose {
 public:
  void set(const std::string& feature, std::function<void()> restore);
  // The same for a restore that writes `level` back to the master volume: the level is kept on
  // disk so that a start after a crash can put it back.
  void set(const std::string& feature, int level, std::function<void()> restore);
  void clear(const std::string& feature);
  // Runs the registered restores, the latest first, and forgets them.
  void runAll();
  bool any() const { return !restores_.empty(); }
  // The master level the shutdown would leave: that of the earliest restore, which runs last;
  // nothing when that restore gave no level.
  std::optional<int> levelToPutBack() const;
  // Told whenever a restore is registered or cleared; none: nothing is kept on disk.
  void keepCrashRecord(CrashRecord* record) { crashRecord_ = record; }

 private:
  struct Restore {
    std::string feature;
    std::optional<int> level;
    std::function<void()> run;
  };
  void add(const std::string& feature, std::optional<int> level, std::function<void()> restore);
  void changed() {
    if (crashRecord_) crashRecord_->restoresChanged();
  }

  std::vector<Restore> restores_;
  CrashRecord* crashRecord_ = nullptr;
};

}  // namespace tavo
