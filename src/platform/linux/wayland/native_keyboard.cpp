// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/native_keyboard.h"

#include <cstdio>

#include "platform/linux/keys/stroke_keysym.h"

namespace tavo {

// Turns strokes, or text in send-keys notation, into keysym presses for a subclass's
// typePresses(), so a subclass supplies only the typing and its refusal text.
bool NativeKeyboard::type(const std::vector<KeyStroke>& strokes) {
  std::vector<Press> presses;
  for (const KeyStroke& stroke : strokes)
    presses.push_back({keysymOfStroke(stroke), stroke.modifiers});
  return typePresses(presses);
}

void NativeKeyboard::send(const std::string& keys) {
  const ParsedKeys parsed = parseSendKeys(keys);
  std::string error = parsed.error;
  if (parsed.ok() && !type(parsed.strokes)) error = refusal();
  // The set is keyed by the text alone, so a text that later fails for another reason stays
  // silent.
  if (error.empty() || !reported_.insert(keys).second) return;
  std::fprintf(stderr, "tavo: keys not sent: %s in \"%s\"\n", error.c_str(), keys.c_str());
}

}  // namespace tavo
