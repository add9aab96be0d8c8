#pragma once

#include <cstdint>

namespace tavo {

class Form1;

// The music player's command ids.
inline constexpr std::int32_t kWampPlay = 40045;
inline constexpr std::int32_t kWampPauseUnpause = 40046;

// The music player remote: find the player, send it a command, start it.
class WinAMP_Control {
 public:
  explicit WinAMP_Control(Form1& form) : form_(form) {}

  // Looks the player up and keeps its handle in `wamphnd` (0 when none); true when found.
  bool findwamp();
  // Sends a command to the player found last, or tells the user that none is known.
  void wampcmd(std::int32_t id);
  // Starts `wamppath` and shows its task id in `Text2b`; true when it started.
  bool startwamp();

  // Right after a start: a player takes a moment to appear, so look again every quarter second
  // while the window stays responsive, until the started player is there or 10 seconds have
  // passed; then any player found will do. Meanwhile every lookup takes the started player or
  // none. False when none, or when the window closed meanwhile.
  bool findwampAfterStart();

 private:
  Form1& form_;
  std::int32_t lastTaskId_ = 0;
  bool awaitingStart_ = false;  // only the started player (or a child of it) will do
};

}  // namespace tavo
