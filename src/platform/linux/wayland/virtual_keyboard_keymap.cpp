// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/virtual_keyboard_keymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace tavo {

namespace {

// Builds an XKB keymap from a list of keysyms and translates keysyms into key codes of that
// keymap. The position in keysyms_ links the two: entry i is keycode i + 9 in text() and i + 1 in
// keyOf(). The constructor fills a permanent base, and include() appends further keysyms. After
// include() returns true, the compositor needs a fresh text() before codes from keyOf() are used,
// as the two would otherwise disagree.
constexpr std::uint32_t kModifierKeysyms[] = {XKB_KEY_Shift_L, XKB_KEY_Control_L, XKB_KEY_Alt_L};

constexpr std::uint32_t kNamedKeysyms[] = {
    XKB_KEY_KP_0,        XKB_KEY_KP_1,        XKB_KEY_KP_2,       XKB_KEY_KP_3,
    XKB_KEY_KP_4,        XKB_KEY_KP_5,        XKB_KEY_KP_6,       XKB_KEY_KP_7,
    XKB_KEY_KP_8,        XKB_KEY_KP_9,        XKB_KEY_KP_Decimal, XKB_KEY_KP_Add,
    XKB_KEY_KP_Subtract, XKB_KEY_KP_Multiply, XKB_KEY_KP_Divide,  XKB_KEY_Return,
    XKB_KEY_Tab,         XKB_KEY_Escape,      XKB_KEY_BackSpace,  XKB_KEY_Delete,
    XKB_KEY_Insert,      XKB_KEY_Home,        XKB_KEY_End,        XKB_KEY_Prior,
    XKB_KEY_Next,        XKB_KEY_Up,          XKB_KEY_Down,       XKB_KEY_Left,
    XKB_KEY_Right,       XKB_KEY_Break,       XKB_KEY_Caps_Lock,  XKB_KEY_Num_Lock,
    XKB_KEY_Scroll_Lock, XKB_KEY_Print,       XKB_KEY_Help,
};

bool isCapital(std::uint32_t keysym) { return keysym >= 'A' && keysym <= 'Z'; }
bool isSmall(std::uint32_t keysym) { return keysym >= 'a' && keysym <= 'z'; }

}  // namespace

VirtualKeyboardKeymap::VirtualKeyboardKeymap() {
  // The modifiers must stay first and in this order: text() assigns K9, K10 and K11 to Shift,
  // Control and Mod1 by number.
  keysyms_.assign(std::begin(kModifierKeysyms), std::end(kModifierKeysyms));
  keysyms_.insert(keysyms_.end(), std::begin(kNamedKeysyms), std::end(kNamedKeysyms));
  for (std::uint32_t f = XKB_KEY_F1; f <= XKB_KEY_F16; ++f) keysyms_.push_back(f);
  // Printable ASCII characters have their own code as keysym. Capitals get no key, being the Shift
  // level of the small letters, which leaves 95 - 26 = 69 keys.
  for (std::uint32_t c = 0x20; c <= 0x7E; ++c)
    if (!isCapital(c)) keysyms_.push_back(c);
  // Entries below this size are kept when include() shortens the list, so their key codes never
  // change.
  baseSize_ = keysyms_.size();
}

std::optional<VirtualKeyboardKeymap::Key> VirtualKeyboardKeymap::keyOf(std::uint32_t keysym) const {
  const bool shift = isCapital(keysym);
  // 'Q' is looked up as 'q' with shift set; other keysyms are looked up as they are.
  const std::uint32_t base = shift ? keysym - 'A' + 'a' : keysym;
  const auto it = std::find(keysyms_.begin(), keysyms_.end(), base);
  if (it == keysyms_.end() || keysym == 0) return std::nullopt;
  // XKB keycode index + 9, less the 8 that XKB keycodes lie above evdev ones.
  return Key{static_cast<std::uint32_t>(it - keysyms_.begin()) + 1, shift};
}

bool VirtualKeyboardKeymap::include(const std::vector<std::uint32_t>& keysyms) {
  std::vector<std::uint32_t> missing;
  for (const std::uint32_t keysym : keysyms)
    if (keysym != 0 && !keyOf(keysym) &&
        std::find(missing.begin(), missing.end(), keysym) == missing.end())
      missing.push_back(keysym);
  if (missing.empty()) return false;
  if (keysyms_.size() + missing.size() > kCapacity) keysyms_.resize(baseSize_);
  for (const std::uint32_t keysym : missing) {
    // Keysyms beyond the capacity are left out; keyOf() then finds nothing for them, which is how
    // a caller notices.
    if (keysyms_.size() >= kCapacity) break;
    keysyms_.push_back(keysym);
  }
  return true;
}

std::string VirtualKeyboardKeymap::text() const {
  std::string keycodes, symbols;
  for (std::size_t i = 0; i < keysyms_.size(); ++i) {
    // Entry 0 becomes <K9>, as XKB keycodes start at 8 and evdev code 0 is not used.
    const std::string code = std::to_string(i + 9);
    keycodes += "  <K" + code + "> = " + code + ";\n";
    char name[64];
    // A keysym without a name keeps its keycode but gets no symbol, so the numbering of the later
    // entries does not shift.
    if (xkb_keysym_get_name(keysyms_[i], name, sizeof name) < 0) continue;
    // Turns 'q' into 'Q'. For other keysyms the unsigned result is meaningless, but it is used for
    // small letters only.
    const std::uint32_t capital = keysyms_[i] - 'a' + 'A';
    // Small letters get a second level for Shift, as in [ a, A ]. The rest have one level, so a
    // held Shift does not change their symbol.
    symbols += isSmall(keysyms_[i])
                   ? "  key <K" + code + "> { type = \"TWO_LEVEL\", symbols[Group1] = [ " + name +
                         ", " + static_cast<char>(capital) + " ] };\n"
                   : "  key <K" + code + "> { type = \"ONE_LEVEL\", symbols[Group1] = [ " + name +
                         " ] };\n";
  }
  // The types are written out instead of included, so compiling the keymap needs no XKB data
  // files.
  return "xkb_keymap {\n"
         "xkb_keycodes \"tavo\" {\n  minimum = 8;\n  maximum = 255;\n" +
         keycodes +
         "};\n"
         "xkb_types \"tavo\" {\n"
         "  type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
         "  type \"TWO_LEVEL\" {\n"
         "    modifiers = Shift;\n"
         "    map[Shift] = Level2;\n"
         "    level_name[Level1] = \"Base\";\n"
         "    level_name[Level2] = \"Shift\";\n"
         "  };\n"
         "};\n"
         "xkb_compatibility \"tavo\" {\n};\n"
         "xkb_symbols \"tavo\" {\n" +
         symbols +
         "  modifier_map Shift { <K9> };\n"
         "  modifier_map Control { <K10> };\n"
         "  modifier_map Mod1 { <K11> };\n"
         "};\n"
         "};\n";
}

}  // namespace tavo
