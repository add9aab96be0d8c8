// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/send_keys.h"

namespace tavo {

// A keyboard that a Wayland compositor lends this program: its keys go to the native window the
// compositor has focused, as the user's own keyboard's would. Each call returns once the
// compositor has handled every key, so they have reached the focused program's connection.
class NativeKeyboard {
 public:
  // A keysym pressed and released with send-keys `Modifier` bits held.
  struct Press {
    std::uint32_t keysym;
    unsigned modifiers;
  };

  virtual ~NativeKeyboard() = default;

  // Whether the compositor takes keys from this program.
  virtual bool available() = 0;
  // The presses, all or none: false, with nothing typed, when one of them cannot be typed here.
  virtual bool typePresses(const std::vector<Press>& presses) = 0;

  bool typeKeysym(std::uint32_t keysym, unsigned modifiers = 0) {
    return typePresses({{keysym, modifiers}});
  }
  // The strokes, all or none.
  bool type(const std::vector<KeyStroke>& strokes);
  // Text in the send-keys notation, all or nothing; what cannot be typed is reported on standard
  // error the first time only, since the play cycle sends it again and again.
  void send(const std::string& keys);

 protected:
  // Why a text that parsed was not typed, for that report.
  virtual std::string refusal() const = 0;

 private:
  std::set<std::string> reported_;
};

}  // namespace tavo
