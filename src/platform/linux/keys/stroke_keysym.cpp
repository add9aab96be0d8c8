// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/keys/stroke_keysym.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace tavo {

// Translates key strokes into xkbcommon keysyms and tells which keysyms have two cases. Named keys
// are looked up one by one in the switch and characters go through xkbcommon's own Unicode
// mapping. A key the switch does not list is taken for a function key and counted from F1.
std::uint32_t keysymOfStroke(const KeyStroke& stroke) {
  switch (stroke.key) {
    case NamedKey::Character:
      // A code point without a keysym comes back as XKB_KEY_NoSymbol, which is 0.
      return xkb_utf32_to_keysym(stroke.character);
    case NamedKey::Enter:
      return XKB_KEY_Return;
    case NamedKey::Tab:
      return XKB_KEY_Tab;
    case NamedKey::Escape:
      return XKB_KEY_Escape;
    case NamedKey::Backspace:
      return XKB_KEY_BackSpace;
    case NamedKey::Delete:
      return XKB_KEY_Delete;
    case NamedKey::Insert:
      return XKB_KEY_Insert;
    case NamedKey::Home:
      return XKB_KEY_Home;
    case NamedKey::End:
      return XKB_KEY_End;
    case NamedKey::PageUp:
      return XKB_KEY_Prior;
    case NamedKey::PageDown:
      return XKB_KEY_Next;
    case NamedKey::Up:
      return XKB_KEY_Up;
    case NamedKey::Down:
      return XKB_KEY_Down;
    case NamedKey::Left:
      return XKB_KEY_Left;
    case NamedKey::Right:
      return XKB_KEY_Right;
    case NamedKey::Add:
      return XKB_KEY_KP_Add;
    case NamedKey::Subtract:
      return XKB_KEY_KP_Subtract;
    case NamedKey::Multiply:
      return XKB_KEY_KP_Multiply;
    case NamedKey::Divide:
      return XKB_KEY_KP_Divide;
    case NamedKey::Break:
      return XKB_KEY_Break;
    case NamedKey::CapsLock:
      return XKB_KEY_Caps_Lock;
    case NamedKey::NumLock:
      return XKB_KEY_Num_Lock;
    case NamedKey::ScrollLock:
      return XKB_KEY_Scroll_Lock;
    case NamedKey::PrintScreen:
      return XKB_KEY_Print;
    case NamedKey::Help:
      return XKB_KEY_Help;
    default:
      break;
  }
  // Needs the function keys to be consecutive in NamedKey, as their keysyms are: two places after
  // F1 gives XKB_KEY_F3. Another key added without a case would also end here.
  return XKB_KEY_F1 + (static_cast<int>(stroke.key) - static_cast<int>(NamedKey::F1));
}

bool isCasedLetter(std::uint32_t keysym) {
  // A digit is the same in both directions and so has no case, while `a` and `A` differ.
  return xkb_keysym_to_lower(keysym) != xkb_keysym_to_upper(keysym);
}

}  // namespace tavo
