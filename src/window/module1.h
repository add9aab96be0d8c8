// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/desktop.h"
#include "window/shared_state.h"

namespace tavo {

// The cancellable wait and the small file and volume helpers the window uses.
class Module1 {
 public:
  // `closing` tells whether the main window has gone; a wait then ends at once.
  Module1(Runtime& runtime, System& system, SharedState& state, std::function<bool()> closing)
      : runtime_(runtime), system_(system), state_(state), closing_(std::move(closing)) {}

  // Waits `seconds` while handling window events, until the time is up or STOP is pressed. Always
  // leaves `stopflag` at 0. Sleeps between events instead of spinning.
  void waitsec(std::int16_t seconds);
  // The same with `meanwhile` in place of the plain wait for events: it waits up to the seconds it
  // is given and handles the window's events, doing its own work as it waits.
  void waitsec(std::int16_t seconds, const std::function<void(double maxSeconds)>& meanwhile);

  // Reads the serial of the volume at `root` into `serial`; leaves it unchanged when that fails.
  bool volserial(const std::string& root, std::int32_t& serial);

 private:
  Runtime& runtime_;
  System& system_;
  SharedState& state_;
  std::function<bool()> closing_;
};

}  // namespace tavo
