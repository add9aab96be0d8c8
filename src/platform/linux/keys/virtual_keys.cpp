// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/keys/virtual_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tavo {

// Translates virtual-key codes into keysyms, first by ranges that run in step with the keysyms,
// then one by one through a switch. Codes are not characters: 97 is keypad 1, not the letter a.
std::uint32_t keysymOfVirtualKey(int vk) {
  if (vk >= 96 && vk <= 105) return XKB_KEY_KP_0 + (vk - 96);
  if (vk >= '0' && vk <= '9') return XKB_KEY_0 + (vk - '0');
  // Letters come under their capital's code but give the small letter's keysym: 67 ('C') becomes
  // XKB_KEY_c.
  if (vk >= 'A' && vk <= 'Z') return XKB_KEY_a + (vk - 'A');
  // Counted from F1, so 116 gives XKB_KEY_F5.
  if (vk >= 112 && vk <= 123) return XKB_KEY_F1 + (vk - 112);
  switch (vk) {
    case 8:
      return XKB_KEY_BackSpace;
    case 9:
      return XKB_KEY_Tab;
    case 13:
      return XKB_KEY_Return;
    case 27:
      return XKB_KEY_Escape;
    case 32:
      return XKB_KEY_space;
    case 33:
      return XKB_KEY_Prior;
    case 34:
      return XKB_KEY_Next;
    case 35:
      return XKB_KEY_End;
    case 36:
      return XKB_KEY_Home;
    case 37:
      return XKB_KEY_Left;
    case 38:
      return XKB_KEY_Up;
    case 39:
      return XKB_KEY_Right;
    case 40:
      return XKB_KEY_Down;
    case 45:
      return XKB_KEY_Insert;
    case 46:
      return XKB_KEY_Delete;
    case 106:
      return XKB_KEY_KP_Multiply;
    case 107:
      return XKB_KEY_KP_Add;
    case 109:
      return XKB_KEY_KP_Subtract;
    case 110:
      return XKB_KEY_KP_Decimal;
    case 111:
      return XKB_KEY_KP_Divide;
    default:
      return 0;
  }
}

}  // namespace tavo
