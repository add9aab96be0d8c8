// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/desktop.h"

namespace tavo {

// Plays WAV files through the desktop's sound server (PulseAudio, or PipeWire's PulseAudio
// service), one at a time: a new play replaces the one playing. Everything that talks to the
// server runs on a thread of its own, started by the first play, so a server that is slow or
// never answers cannot hold up the window.
class PulseSound : public Sound {
 public:
  PulseSound();
  ~PulseSound() override;
  PulseSound(const PulseSound&) = delete;
  PulseSound& operator=(const PulseSound&) = delete;

  void play(const std::string& path, bool looping) override;
  void stop() override;

 private:
  class Player;
  std::unique_ptr<Player> player_;
};

}  // namespace tavo
