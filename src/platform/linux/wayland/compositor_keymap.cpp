// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/compositor_keymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <utility>

namespace tavo {

CompositorKeymap::CompositorKeymap(const std::string& text)
    : context_(xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                              XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
               xkb_context_unref),
      keymap_(nullptr, xkb_keymap_unref) {
  // Leaves the keymap null, as does text that fails to compile; both lookups then find nothing.
  if (!context_ || text.empty()) return;
  keymap_.reset(xkb_keymap_new_from_string(context_.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                           XKB_KEYMAP_COMPILE_NO_FLAGS));
}

CompositorKeymap::~CompositorKeymap() = default;
CompositorKeymap::CompositorKeymap(CompositorKeymap&&) noexcept = default;
CompositorKeymap& CompositorKeymap::operator=(CompositorKeymap&&) noexcept = default;

// Tries each set of modifiers over all keys before the next set, so a key that needs fewer wins
// even over one with a lower code. On a US keymap "A" first matches with Shift at code 38, which
// gives key 30.
std::optional<CompositorKeymap::Key> CompositorKeymap::keyOf(std::uint32_t keysym) const {
  if (!keymap_ || keysym == 0) return std::nullopt;
  xkb_keymap* keymap = keymap_.get();
  const std::unique_ptr<xkb_state, void (*)(xkb_state*)> state(xkb_state_new(keymap),
                                                               xkb_state_unref);
  if (!state) return std::nullopt;
  const auto bit = [&](const char* name) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    // A modifier the keymap lacks becomes an empty mask, which holds nothing down.
    return index == XKB_MOD_INVALID ? xkb_mod_mask_t{0} : xkb_mod_mask_t{1} << index;
  };
  const xkb_mod_mask_t shiftMask = bit(XKB_MOD_NAME_SHIFT);
  const xkb_mod_mask_t numLockMask = bit(XKB_MOD_NAME_NUM);
  // AltGr's levels are chosen by the real modifier its key sets in xkeyboard-config's keymaps.
  const xkb_mod_mask_t level3Mask = level3Key() ? bit("Mod5") : 0;
  const auto typed = [&](xkb_keycode_t code, bool shift, bool numLock, bool level3) {
    const xkb_mod_mask_t held = (shift ? shiftMask : 0) | (level3 ? level3Mask : 0);
    // Replaces the whole state, so nothing is left from the key tried before. Shift and level 3
    // count as held, NumLock as locked, and the layout is always the first.
    xkb_state_update_mask(state.get(), held, 0, numLock ? numLockMask : 0, 0, 0, 0);
    return xkb_state_key_get_one_sym(state.get(), code);
  };
  struct Modifiers {
    bool shift, numLock, level3;
  };
  // In order of preference.
  for (const Modifiers& m : {Modifiers{false, false, false}, Modifiers{false, true, false},
                             Modifiers{true, false, false}, Modifiers{true, true, false},
                             Modifiers{false, false, true}, Modifiers{true, false, true}}) {
    // Without the modifier this set would only repeat an earlier one.
    if (m.numLock && !numLockMask) continue;
    if (m.level3 && !level3Mask) continue;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
         code <= xkb_keymap_max_keycode(keymap); ++code) {
      // XKB codes lie 8 above the kernel's; lower ones would wrap around in the subtraction below.
      if (code < 8 || typed(code, m.shift, m.numLock, m.level3) != keysym) continue;
      NumLock needs = NumLock::Any;
      // Tries the other NumLock state. The keypad's 7 turns into Home without NumLock and so needs
      // On, Home needs Off, and a letter stays the same and gets Any.
      if (numLockMask && typed(code, m.shift, !m.numLock, m.level3) != keysym)
        needs = m.numLock ? NumLock::On : NumLock::Off;
      return Key{code - 8, m.shift, needs, m.level3};
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> CompositorKeymap::level3Key() const {
  if (!keymap_) return std::nullopt;
  xkb_keymap* keymap = keymap_.get();
  for (xkb_keycode_t code = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap), 8);
       code <= xkb_keymap_max_keycode(keymap); ++code) {
    const xkb_keysym_t* syms = nullptr;
    // Looks at the first layout's unshifted level, and only at keys with exactly one symbol there.
    if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) == 1 &&
        syms[0] == XKB_KEY_ISO_Level3_Shift)
      return code - 8;
  }
  // Without such a key keyOf() leaves out the level 3 sets.
  return std::nullopt;
}

}  // namespace tavo
