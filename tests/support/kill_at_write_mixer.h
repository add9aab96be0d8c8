// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fault point of the program's test build: the process dies by SIGKILL just before or just
// after the mixer write that TAVO_KILL_AT_WRITE names ("3 before", "3 after"; counted from 1), as
// a kill or a power cut at that instant would end it. Without the variable it only passes through.
#include "support/forwarding_mixer.h"
#include "support/kill_point.h"

namespace tavo::test {

class KillAtWriteMixer : public ForwardingMixer {
 public:
  KillAtWriteMixer(Mixer& inner, const char* whereToDie)
      : ForwardingMixer(inner), killPoint_(whereToDie) {}

  int setValue(std::uint32_t controlId, std::uint32_t value) override {
    return killPoint_.write([&] { return inner_.setValue(controlId, value); });
  }

 private:
  KillPoint killPoint_;
};

}  // namespace tavo::test
