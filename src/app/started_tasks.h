// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace tavo {

// The desktop's launcher, keeping the task ids of the programs the call buttons started this run:
// with the target task they are the programs a dim of their own streams lowers.
class StartedTasks : public Launcher {
 public:
  explicit StartedTasks(Launcher& launcher) : launcher_(launcher) {}

  std::int32_t startProgram(const std::string& commandLine) override {
    const std::int32_t taskId = launcher_.startProgram(commandLine);
    if (taskId != 0 && std::find(started_.begin(), started_.end(), taskId) == started_.end())
      started_.push_back(taskId);
    return taskId;
  }
  const std::vector<std::int32_t>& started() const { return started_; }

 private:
  Launcher& launcher_;
  std::vector<std::int32_t> started_;
};

}  // namespace tavo
