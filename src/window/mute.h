#pragma once

namespace tavo {

class Module2;
class RestoresOnClose;
struct SharedState;

// `onmute` and `unmute`: silence the master volume and bring back the level it had, each through
// 2 % for a second. The station scan mutes for its "m" cells.
class Mute {
 public:
  Mute(SharedState& state, RestoresOnClose& restores, Module2& module2)
      : state_(state), restores_(restores), module2_(module2) {}

  void onmute();
  void unmute();

  // The level from before the mute.
  float mutedlevel = 0;

 private:
  SharedState& state_;
  RestoresOnClose& restores_;
  Module2& module2_;
};

}  // namespace tavo
