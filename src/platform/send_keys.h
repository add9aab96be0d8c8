// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

// The send-keys notation turned into key strokes, with no window system involved: characters,
// "+" Shift, "^" Ctrl, "%" Alt for the next key or parenthesised group, "~" Enter, "{NAME}" and
// "{NAME n}" for named keys and repeats, and braces around a character to type it literally.

enum class NamedKey {
  Character,  // not a named key: the stroke types `character`
  Enter,
  Tab,
  Escape,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  F1,  // F2..F16 follow in order
  F16 = F1 + 15,
  Add,  // the keypad's arithmetic keys
  Subtract,
  Multiply,
  Divide,
  Break,
  CapsLock,
  NumLock,
  ScrollLock,
  PrintScreen,
  Help,
};

enum Modifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

struct KeyStroke {
  NamedKey key = NamedKey::Character;
  char32_t character = 0;  // typed when `key` is Character
  unsigned modifiers = 0;  // held around this stroke; a character's own Shift is not included
  bool operator==(const KeyStroke&) const = default;
};

struct ParsedKeys {
  std::vector<KeyStroke> strokes;
  std::string error;  // empty when the whole text parsed; then `strokes` holds every key
  bool ok() const { return error.empty(); }
};

// Parses text in the notation (UTF-8). On an error no strokes are returned.
ParsedKeys parseSendKeys(const std::string& text);

// The key's name as written in braces ("ENTER", "F4"); "" for Character.
std::string namedKeyName(NamedKey key);

}  // namespace tavo
