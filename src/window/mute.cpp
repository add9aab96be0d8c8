#include "window/mute.h"

#include "window/form1.h"
#include "window/master_volume.h"
#include "window/numbers.h"

namespace tavo {

void Mute::onmute() {
  SharedState& state = form_.state;
  state.mutedflag = -1;
  const int level = module2_.getvol(0);
  mutedlevel = static_cast<float>(level);
  // The program going away while muted must not leave the user's volume at 0.
  form_.setRestoreOnClose("mute", level,
                          [this] { module2_.setvol(0, toInt16Nearest(mutedlevel)); });
  module2_.setvolramp(0, 0, level);
}

void Mute::unmute() {
  SharedState& state = form_.state;
  if (state.mutedflag == 0) return;
  module2_.setvolramp(0, toInt16Nearest(mutedlevel), 0);
  state.mutedflag = 0;
  form_.clearRestoreOnClose("mute");
}

}  // namespace tavo
