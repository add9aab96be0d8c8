// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "platform/desktop.h"

namespace tavo {

// What the program sees on a desktop that lacks a service: nothing to find, nothing happens.
class NoWindows : public Windows {
 public:
  // Each of these does nothing and returns at once, so a caller may use them without first asking
  // whether the desktop can do it.
  void activate(std::int32_t) override {}
  KeyTarget waitForFocus(std::int32_t, int) override { return KeyTarget::Unreachable; }
  void sendKeys(const std::string&) override {}
  void keyPress(int) override {}
  std::string reachLimits() override {
    return "Tavo cannot find, bring to the front or type into other programs' windows on this "
           "desktop, so \"SCAN TV\" and \"OFF-ON pdvd\" send no keys.";
  }
  // Still holds the caller for waitMs, so a sequence that counts on this pause keeps its timing;
  // zero or a negative time returns at once.
  void keepFocusFrom(std::int32_t, int waitMs) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  }
};

class NoPlayer : public PlayerRemote {
 public:
  // 0 is the handle for no player, as in MprisPlayer.
  std::int32_t findWindow(const std::string&) override { return 0; }
  void sendCommand(std::int32_t, int) override {}
};

class NoMixer : public Mixer {
 public:
  // With no device to open, the calls that need one fail with 1 and leave their output arguments
  // untouched.
  int deviceCount() override { return 0; }
  int open(int) override { return 1; }
  int lineByComponentType(std::uint32_t, std::uint32_t&) override { return 1; }
  int controlByType(std::uint32_t, std::uint32_t, MixerControlInfo&) override { return 1; }
  int getValue(std::uint32_t, std::uint32_t&) override { return 1; }
  int setValue(std::uint32_t, std::uint32_t) override { return 1; }
  int close() override { return 0; }
};

}  // namespace tavo
