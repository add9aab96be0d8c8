// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tavo {

class Module2;
class RestoresOnClose;
class VolumeDim;

// `onmute` and `unmute`: silence the master volume and bring back the level it had, each through
// 2 % for a second. The station scan mutes for its "m" cells.
class Mute {
 public:
  Mute(std::int16_t& mutedflag, RestoresOnClose& restores, VolumeDim& volume);

  void onmute();
  void unmute();

  // The level from before the mute.
  float mutedlevel = 0;

 private:
  std::int16_t& mutedflag_;
  RestoresOnClose& restores_;
  Module2& module2_;
  VolumeDim& volume_;
  bool onStreams_ = false;  // this mute holds the programs' streams
  // The last mute could not read the level: its end writes none.
  bool levelUnread_ = false;
};

}  // namespace tavo
