// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/volume_dim.h"

#include "platform/desktop.h"
#include "volume/program_streams.h"
#include "window/module1.h"

namespace tavo {

namespace {
constexpr int kRampLevel = 2;
}

bool VolumeDim::holdsStreams() {
  if (programsOnly_ == 0) return false;
  // A hold already under way is on the streams whatever the server says now.
  if (streams_.holding() || streams_.available()) return true;
  if (!toldNoStreams_) {
    toldNoStreams_ = true;
    notifier_.notify("Dimming the master volume", kNoStreams);
  }
  return false;
}

void VolumeDim::rampStreams(int target, int current) {
  if (target == 0 || current == 0) {
    streams_.setLevel(kRampLevel);
    module1_.waitsec(1);
  }
  streams_.setLevel(target);
}

}  // namespace tavo
