// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fault point of the program's test build: the process dies by SIGKILL just before or just
// after the mixer write that TAVO_KILL_AT_WRITE names ("3 before", "3 after"; counted from 1), as
// a kill or a power cut at that instant would end it. Without the variable it only passes through.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/mixer.h"

namespace tavo::test {

class KillAtWriteMixer : public Mixer {
 public:
  KillAtWriteMixer(Mixer& inner, const char* whereToDie) : inner_(inner) {
    if (whereToDie == nullptr) return;
    char* end = nullptr;
    killAt_ = static_cast<int>(std::strtol(whereToDie, &end, 10));
    after_ = end != nullptr && std::strstr(end, "after") != nullptr;
  }

  void beginOpening(int device, std::function<void()> ready) override {
    inner_.beginOpening(device, std::move(ready));
  }
  void setStallHandler(std::function<void()> stalled) override {
    inner_.setStallHandler(std::move(stalled));
  }
  void setLossHandler(std::function<void()> lost) override {
    inner_.setLossHandler(std::move(lost));
  }
  int deviceCount() override { return inner_.deviceCount(); }
  int open(int device) override { return inner_.open(device); }
  int lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) override {
    return inner_.lineByComponentType(componentType, lineId);
  }
  int controlByType(std::uint32_t lineId, std::uint32_t controlType,
                    MixerControlInfo& info) override {
    return inner_.controlByType(lineId, controlType, info);
  }
  int getValue(std::uint32_t controlId, std::uint32_t& value) override {
    return inner_.getValue(controlId, value);
  }
  int setValue(std::uint32_t controlId, std::uint32_t value) override {
    const bool fatal = ++writes_ == killAt_;
    if (fatal && !after_) ::kill(::getpid(), SIGKILL);
    const int result = inner_.setValue(controlId, value);
    if (fatal && after_) ::kill(::getpid(), SIGKILL);
    return result;
  }
  int close() override { return inner_.close(); }

 private:
  Mixer& inner_;
  int killAt_ = 0;
  bool after_ = false;
  int writes_ = 0;
};

}  // namespace tavo::test
