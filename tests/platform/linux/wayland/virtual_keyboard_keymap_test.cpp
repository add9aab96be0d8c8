// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/virtual_keyboard_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>

namespace tavo {
namespace {

// The keymap as a program that receives it compiles it: which keysym each key gives.
class CompiledKeymap {
 public:
  // The initialisers run in the order the members are declared, so context_ must stay ahead of
  // keymap_ and keymap_ ahead of state_. A text that does not compile leaves keymap_ null and
  // therefore state_ null, which ok() reports.
  explicit CompiledKeymap(const VirtualKeyboardKeymap& keymap)
      : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref),
        keymap_(xkb_keymap_new_from_string(context_.get(), keymap.text().c_str(),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
                xkb_keymap_unref),
        state_(keymap_ ? xkb_state_new(keymap_.get()) : nullptr, xkb_state_unref) {}

  bool ok() const { return state_ != nullptr; }
  // With the modifier masks of the modifiers request depressed and locked.
  std::uint32_t keysym(std::uint32_t keycode, std::uint32_t depressed, std::uint32_t locked = 0) {
    // The masks replace the whole modifier state, so nothing carries over from one call to the
    // next. The zero after depressed is the latched mask, the last three are the layouts.
    xkb_state_update_mask(state_.get(), depressed, 0, locked, 0, 0, 0);
    // XKB key codes lie 8 above the kernel's, which the keymap class hands out: its key 30 is
    // looked up here as 38.
    return xkb_state_key_get_one_sym(state_.get(), keycode + 8);
  }
  bool modifierIs(std::uint32_t mask, const char* name) {
    // The mask has to be exactly the one bit of the modifier: index 2 matches 4, but not 6.
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_.get(), name);
    return index != XKB_MOD_INVALID && mask == (1u << index);
  }

 private:
  std::unique_ptr<xkb_context, void (*)(xkb_context*)> context_;
  std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap_;
  std::unique_ptr<xkb_state, void (*)(xkb_state*)> state_;
};

std::string name(std::uint32_t keysym) {
  char text[64] = "?";
  // Keysyms are compared by name so that a failure reads KP_5 and not a number.
  xkb_keysym_get_name(keysym, text, sizeof text);
  return text;
}

TEST(VirtualKeyboardKeymap, EveryKeyGivesItsKeysymWhateverIsLockedBesideCapsLock) {
  VirtualKeyboardKeymap keymap;
  CompiledKeymap compiled(keymap);
  ASSERT_TRUE(compiled.ok()) << keymap.text();
  EXPECT_TRUE(compiled.modifierIs(VirtualKeyboardKeymap::kShiftMask, XKB_MOD_NAME_SHIFT));
  EXPECT_TRUE(compiled.modifierIs(VirtualKeyboardKeymap::kControlMask, XKB_MOD_NAME_CTRL));
  EXPECT_TRUE(compiled.modifierIs(VirtualKeyboardKeymap::kAltMask, XKB_MOD_NAME_ALT));

  std::vector<std::uint32_t> keysyms{
      XKB_KEY_KP_0,  XKB_KEY_KP_5,   XKB_KEY_KP_9, XKB_KEY_KP_Decimal, XKB_KEY_KP_Add, XKB_KEY_Next,
      XKB_KEY_space, XKB_KEY_Return, XKB_KEY_F16,  XKB_KEY_Shift_L,    XKB_KEY_Alt_L};
  // The printable ASCII characters after the space: their keysyms equal their character codes.
  for (std::uint32_t c = 0x21; c <= 0x7E; ++c) keysyms.push_back(c);
  for (const std::uint32_t keysym : keysyms) {
    const auto key = keymap.keyOf(keysym);
    ASSERT_TRUE(key) << name(keysym);
    const std::uint32_t shift = key->shift ? VirtualKeyboardKeymap::kShiftMask : 0;
    // Shift is expected for capital letters alone; a character such as '!' has to come from a key
    // without it.
    EXPECT_EQ(key->shift, keysym >= 'A' && keysym <= 'Z') << name(keysym);
    // The second check locks 0xF0, the bits of Mod2 (0x10) to Mod5 (0x80). CapsLock is 0x02 and so
    // stays out of it.
    EXPECT_EQ(name(compiled.keysym(key->keycode, shift)), name(keysym));
    // A keypad digit stays one whatever a program thinks is locked (NumLock is commonly Mod2).
    EXPECT_EQ(name(compiled.keysym(key->keycode, shift, 0xF0)), name(keysym));
  }
  EXPECT_FALSE(keymap.keyOf(XKB_KEY_EuroSign));
  EXPECT_FALSE(keymap.keyOf(0));
}

TEST(VirtualKeyboardKeymap, TakesInKeysymsItLacksAndDropsOnlyEarlierAdditionsWhenFull) {
  VirtualKeyboardKeymap keymap;
  // The size before any addition, from which the number of free keys is worked out below.
  const std::size_t base = keymap.size();
  // One new keysym is enough for true; 'a' has a key already and needs no second one.
  EXPECT_TRUE(keymap.include({XKB_KEY_EuroSign, XKB_KEY_eacute, 'a'}));
  EXPECT_FALSE(keymap.include({XKB_KEY_EuroSign, 'a'})) << "nothing new: no new keymap to send";
  ASSERT_TRUE(keymap.keyOf(XKB_KEY_EuroSign));
  CompiledKeymap compiled(keymap);
  ASSERT_TRUE(compiled.ok());
  EXPECT_EQ(compiled.keysym(keymap.keyOf(XKB_KEY_eacute)->keycode, 0), XKB_KEY_eacute);

  // More characters than there are free keys beside the earlier ones.
  std::vector<std::uint32_t> many;
  // The list is exactly as long as the room beside the base keys. The euro sign and e acute hold
  // two of those places, so it fits only once they are dropped.
  for (std::uint32_t c = 0x3B1; many.size() < VirtualKeyboardKeymap::kCapacity - base; ++c)
    many.push_back(xkb_utf32_to_keysym(c));
  EXPECT_TRUE(keymap.include(many));
  EXPECT_EQ(keymap.size(), VirtualKeyboardKeymap::kCapacity);
  EXPECT_FALSE(keymap.keyOf(XKB_KEY_EuroSign));
  // The first and last addition, and a base key, which must outlive the dropping.
  for (const std::uint32_t keysym : {many.front(), many.back(), std::uint32_t{XKB_KEY_KP_7}})
    EXPECT_TRUE(keymap.keyOf(keysym)) << name(keysym);
  EXPECT_TRUE(CompiledKeymap(keymap).ok());
}

}  // namespace
}  // namespace tavo
