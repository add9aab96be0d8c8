#pragma once

#include <memory>

#include "platform/desktop.h"

class QSoundEffect;

namespace tavo {

// Plays 16-bit PCM WAV files through the desktop's sound server, one at a time: a new play stops
// the one playing.
class QtSound : public Sound {
 public:
  QtSound();
  ~QtSound() override;
  void play(const std::string& path, bool looping) override;
  void stop() override;

 private:
  std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace tavo
