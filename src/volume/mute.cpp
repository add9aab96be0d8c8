// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/mute.h"

#include <optional>

#include "volume/module2.h"
#include "volume/program_streams.h"
#include "volume/volume_dim.h"
#include "window/numbers.h"
#include "window/restores_on_close.h"

namespace tavo {

Mute::Mute(std::int16_t& mutedflag, RestoresOnClose& restores, VolumeDim& volume)
    : mutedflag_(mutedflag), restores_(restores), module2_(volume.master()), volume_(volume) {}

void Mute::onmute() {
  mutedflag_ = -1;
  onStreams_ = volume_.holdsStreams();
  if (onStreams_) {
    levelUnread_ = false;
    mutedlevel = 100;
    restores_.set("mute", [this] { volume_.streams().setLevel(100); });
    volume_.rampStreams(0, 100);
    return;
  }
  // A level that could not be read is none to give back: nothing is written for this mute, now or
  // when it ends, so a mixer that answers again meanwhile is not left at 0.
  const std::optional<int> read = module2_.readUserLevel();
  levelUnread_ = !read;
  if (levelUnread_) {
    mutedlevel = 0;
    // Without a mixer the mute still takes its second.
    if (!module2_.isOpen()) module2_.setvolramp(0, 0, 0);
    return;
  }
  const int level = *read;
  mutedlevel = static_cast<float>(level);
  // The program going away while muted must not leave the user's volume at 0.
  restores_.set("mute", level, [this] { module2_.setvol(0, toInt16Nearest(mutedlevel)); });
  module2_.setvolramp(0, 0, level);
}

void Mute::unmute() {
  if (mutedflag_ == 0) return;
  if (onStreams_)
    volume_.rampStreams(100, 0);
  else if (!levelUnread_)
    module2_.setvolramp(0, toInt16Nearest(mutedlevel), 0);
  else if (!module2_.isOpen())
    module2_.setvolramp(0, 0, 0);  // writes nothing, and takes its second
  mutedflag_ = 0;
  levelUnread_ = false;
  onStreams_ = false;
  restores_.clear("mute");
}

}  // namespace tavo
