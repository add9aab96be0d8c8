#pragma once

#include <cstdint>
#include <string>

namespace tavo {

// A keyboard that a Wayland compositor lends this program: its keys go to the native window the
// compositor has focused, as the user's own keyboard's would. Each call returns once the
// compositor has handled every key, so they have reached the focused program's connection.
class NativeKeyboard {
 public:
  virtual ~NativeKeyboard() = default;

  // Whether the compositor takes keys from this program.
  virtual bool available() = 0;
  // Press and release with `modifiers` (send-keys `Modifier` bits) held. False when the key
  // cannot be typed here.
  virtual bool typeKeysym(std::uint32_t keysym, unsigned modifiers = 0) = 0;
  // Text in the send-keys notation, all or nothing; what cannot be typed is reported on standard
  // error the first time only, since the play cycle sends it again and again.
  virtual void send(const std::string& keys) = 0;
};

}  // namespace tavo
