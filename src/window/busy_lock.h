// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "window/controls.h"

namespace tavo {

// While a scan or an ad-break dim runs, the buttons that would start another one or change the
// target are disabled: "dim AD vol", "call flyTV", "SCAN TV" and "call radio". STOP and the end of
// a dim release them.
class BusyLock {
 public:
  BusyLock(Button& Command2, Button& Command3, Button& Command4, Button& Command6)
      : buttons_{&Command2, &Command3, &Command4, &Command6} {}

  void ena1() { setEnabled(true); }
  void disa1() { setEnabled(false); }

 private:
  void setEnabled(bool enabled) {
    for (Button* button : buttons_) button->enabled = enabled;
  }

  std::array<Button*, 4> buttons_;
};

}  // namespace tavo
