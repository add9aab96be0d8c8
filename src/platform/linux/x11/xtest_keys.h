// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/send_keys.h"

using Display = struct _XDisplay;

namespace tavo {

// Types one keysym through XTest with the given `Modifier` bits held: modifiers down, key down and
// up, modifiers up, then flush and sync, so the key has been delivered on return. A keysym on the
// shifted level of its key gets Shift; the digit half of a keypad key gets NumLock for this key
// only, NumLock being left as it was. False when no key of this keyboard gives the keysym.
bool typeKeysymWithXTest(Display* display, unsigned long keysym, unsigned modifiers);

// Types text in the send-keys notation into the window that has the keyboard focus, through the
// XTest extension, and returns once the X server has handled every key.
class XTestKeys {
 public:
  explicit XTestKeys(Display* display) : display_(display) {}

  // A text that does not parse, or that holds a key this keyboard lacks, types nothing; it is
  // reported on standard error the first time only, since the play cycle sends it again and again.
  void send(const std::string& keys);

  // Types the strokes; false, with nothing typed, when one of them has no key here.
  bool type(const std::vector<KeyStroke>& strokes, std::string& error);

 private:
  void reportOnce(const std::string& keys, const std::string& error);

  Display* display_;
  std::set<std::string> reported_;
};

}  // namespace tavo
