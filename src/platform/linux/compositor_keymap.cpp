/*
 * Compiles a keymap text with xkbcommon and finds the key that types a given symbol, along with
 * the Shift and NumLock it needs. The constructor builds the context and, from it, the keymap; if
 * either fails, keyOf() finds nothing.
 */
#include "platform/linux/compositor_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <utility>

namespace tavo {

CompositorKeymap::CompositorKeymap(const std::string& text)
    : context_(xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                              XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
               xkb_context_unref),
      keymap_(nullptr, xkb_keymap_unref) {
  if (!context_ || text.empty()) return;
  keymap_.reset(xkb_keymap_new_from_string(context_.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                           XKB_KEYMAP_COMPILE_NO_FLAGS));
}

CompositorKeymap::~CompositorKeymap() = default;
CompositorKeymap::CompositorKeymap(CompositorKeymap&&) noexcept = default;
CompositorKeymap& CompositorKeymap::operator=(CompositorKeymap&&) noexcept = default;

std::optional<CompositorKeymap::Key> CompositorKeymap::keyOf(std::uint32_t keysym) const {
  // 0 is also what xkbcommon returns for a key without a single symbol, so searching for it would
  // match such a key.
  if (!keymap_ || keysym == 0) return std::nullopt;
  xkb_keymap* keymap = keymap_.get();
  const std::unique_ptr<xkb_state, void (*)(xkb_state*)> state(xkb_state_new(keymap),
                                                               xkb_state_unref);
  if (!state) return std::nullopt;
  const auto bit = [&](const char* name) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? xkb_mod_mask_t{0} : xkb_mod_mask_t{1} << index;
  };
  const xkb_mod_mask_t shiftMask = bit(XKB_MOD_NAME_SHIFT);
  const xkb_mod_mask_t numLockMask = bit(XKB_MOD_NAME_NUM);
  const auto typed = [&](xkb_keycode_t code, bool shift, bool numLock) {
    // Shift counts as held, NumLock as locked; all else is cleared, so nothing lingers from the
    // key tried before.
    xkb_state_update_mask(state.get(), shift ? shiftMask : 0, 0, numLock ? numLockMask : 0, 0, 0,
                          0);
    return xkb_state_key_get_one_sym(state.get(), code);
  };
  // In order of preference: no modifier, NumLock on, Shift, both.
  for (const auto& [shift, numLock] : {std::pair{false, false}, std::pair{false, true},
                                       std::pair{true, false}, std::pair{true, true}}) {
    if (numLock && !numLockMask) continue;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
         code <= xkb_keymap_max_keycode(keymap); ++code) {
      // XKB codes are the kernel's plus 8: 38 is returned as 30. Codes under 8 would wrap round in
      // that subtraction.
      if (code < 8 || typed(code, shift, numLock) != keysym) continue;
      NumLock needs = NumLock::Any;
      // Tries the other NumLock state: a keypad key that types a digit only with NumLock gets On,
      // a letter key stays Any.
      if (numLockMask && typed(code, shift, !numLock) != keysym)
        needs = numLock ? NumLock::On : NumLock::Off;
      return Key{code - 8, shift, needs};
    }
  }
  return std::nullopt;
}

}  // namespace tavo
