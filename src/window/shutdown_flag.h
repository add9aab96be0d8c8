// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tavo {

// Set once by the shutdown; loops waiting inside a handler see it and end.
class ShutdownFlag {
 public:
  bool unloaded() const { return unloaded_; }
  void markUnloaded() { unloaded_ = true; }

 private:
  bool unloaded_ = false;
};

}  // namespace tavo
