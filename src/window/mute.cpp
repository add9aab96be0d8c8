#include "window/mute.h"

#include "window/master_volume.h"
#include "window/numbers.h"
#include "window/restores_on_close.h"

namespace tavo {

void Mute::onmute() {
  mutedflag_ = -1;
  const int level = module2_.getvol(0);
  mutedlevel = static_cast<float>(level);
  // The program going away while muted must not leave the user's volume at 0.
  restores_.set("mute", level, [this] { module2_.setvol(0, toInt16Nearest(mutedlevel)); });
  module2_.setvolramp(0, 0, level);
}

void Mute::unmute() {
  if (mutedflag_ == 0) return;
  module2_.setvolramp(0, toInt16Nearest(mutedlevel), 0);
  mutedflag_ = 0;
  restores_.clear("mute");
}

}  // namespace tavo
