// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/compositor_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/linux/wayland/key_plan.h"

namespace tavo {
namespace {

// A compositor's keymap as KWin sends it for a layout: xkeyboard-config's own, as text.
std::string keymapOf(const char* layout) {
  std::unique_ptr<xkb_context, void (*)(xkb_context*)> context(
      xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
  const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
  std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
      xkb_keymap_unref);
  if (!keymap) return {};
  char* text = xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
  std::string result = text ? text : "";
  std::free(text);
  return result;
}

// The US keyboard's keys; on a German one "z" and "y" have changed places, "ä" has a key of its
// own, and "@", "{", "[" and "\" are on AltGr's level of "q", "7", "8" and "ß". xkeyboard-config
// makes the right Alt key AltGr, and the key it keeps for the third level too.
TEST(CompositorKeymap, FindsTheKeyAndTheShiftNumLockAndAltGrStateThatTypeAKeysym) {
  const CompositorKeymap us(keymapOf("us"));
  const CompositorKeymap de(keymapOf("de"));
  ASSERT_TRUE(us.ok() && de.ok()) << "xkeyboard-config's US and German layouts compile";
  using NumLock = CompositorKeymap::NumLock;
  const struct {
    const CompositorKeymap& keymap;
    std::uint32_t keysym;
    CompositorKeymap::Key key;  // evdev codes
  } cases[] = {
      {us, XKB_KEY_a, {30, false, NumLock::Any}},
      {us, XKB_KEY_A, {30, true, NumLock::Any}},
      {us, XKB_KEY_exclam, {2, true, NumLock::Any}},
      {us, XKB_KEY_KP_1, {79, false, NumLock::On}},  // KP_End without NumLock
      {us, XKB_KEY_KP_0, {82, false, NumLock::On}},
      {us, XKB_KEY_KP_End, {79, false, NumLock::Off}},
      {us, XKB_KEY_KP_Add, {78, false, NumLock::Any}},
      {us, XKB_KEY_Next, {109, false, NumLock::Any}},
      {us, XKB_KEY_Return, {28, false, NumLock::Any}},
      {us, XKB_KEY_Num_Lock, {69, false, NumLock::Any}},
      {us, XKB_KEY_at, {3, true, NumLock::Any}},
      {de, XKB_KEY_z, {21, false, NumLock::Any}},
      {de, XKB_KEY_Y, {44, true, NumLock::Any}},
      {de, XKB_KEY_adiaeresis, {40, false, NumLock::Any}},
      {de, XKB_KEY_at, {16, false, NumLock::Any, true}},
      {de, XKB_KEY_braceleft, {8, false, NumLock::Any, true}},
      {de, XKB_KEY_bracketleft, {9, false, NumLock::Any, true}},
      {de, XKB_KEY_backslash, {12, false, NumLock::Any, true}},
  };
  for (const auto& c : cases) {
    const auto key = c.keymap.keyOf(c.keysym);
    ASSERT_TRUE(key) << std::hex << c.keysym;
    EXPECT_EQ(*key, c.key) << std::hex << c.keysym << std::dec << " on " << key->keycode;
  }
  const std::optional<std::uint32_t> altGr = de.level3Key();
  ASSERT_TRUE(altGr);
  EXPECT_TRUE(*altGr == 100 || *altGr == 84) << *altGr;
  EXPECT_FALSE(us.keyOf(XKB_KEY_eacute)) << "no key of a US keyboard types it";
  EXPECT_FALSE(us.keyOf(0));
  EXPECT_FALSE(CompositorKeymap("not a keymap").ok());
  EXPECT_FALSE(CompositorKeymap("not a keymap").keyOf(XKB_KEY_a));
  EXPECT_FALSE(CompositorKeymap("not a keymap").level3Key());
}

// What a compositor that takes only key codes is sent for each press: a stroke that leaves no key
// held and the locks as it found them.
TEST(KeyPlan, EachStrokeSwitchesTheLocksItNeedsAndBack) {
  const CompositorKeymap us(keymapOf("us"));
  const CompositorKeymap de(keymapOf("de"));
  ASSERT_TRUE(us.ok() && de.ok());
  const std::uint32_t altGr = de.level3Key().value_or(0);
  using Events = std::vector<KeyEvent>;
  const auto tap = [](std::uint32_t code) { return Events{{code, true}, {code, false}}; };
  const auto join = [](std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const struct {
    const char* name;
    const CompositorKeymap& keymap;
    NativeKeyboard::Press press;
    bool numLock, capsLock;
    Events stroke;
  } cases[] = {
      {"a keypad digit, NumLock off",
       us,
       {XKB_KEY_KP_1, 0},
       false,
       false,
       join({tap(69), tap(79), tap(69)})},
      {"a keypad digit, NumLock on", us, {XKB_KEY_KP_1, 0}, true, false, tap(79)},
      {"a capital, Caps Lock on",
       us,
       {XKB_KEY_A, 0},
       false,
       true,
       join({tap(58), {{42, true}}, tap(30), {{42, false}}, tap(58)})},
      {"Control with a letter",
       us,
       {XKB_KEY_a, kCtrl},
       false,
       false,
       join({{{29, true}}, tap(30), {{29, false}}})},
      {"AltGr's level",
       de,
       {XKB_KEY_at, 0},
       false,
       false,
       join({{{altGr, true}}, tap(16), {{altGr, false}}})},
      {"not a letter, Caps Lock on", us, {XKB_KEY_KP_Add, 0}, false, true, tap(78)},
  };
  for (const auto& c : cases) {
    const auto strokes = planKeys(c.keymap, {c.press, c.press}, c.numLock, c.capsLock);
    ASSERT_TRUE(strokes) << c.name;
    EXPECT_EQ(*strokes, (std::vector<Events>{c.stroke, c.stroke})) << c.name;
  }
  EXPECT_FALSE(planKeys(us, {{XKB_KEY_a, 0}, {XKB_KEY_eacute, 0}}, false, false))
      << "a key the keymap lacks: nothing at all";
  EXPECT_FALSE(planKeys(us, {{XKB_KEY_KP_1, 0}}, std::nullopt, false))
      << "NumLock unknown: a keypad digit could come out as another key";
  EXPECT_TRUE(planKeys(us, {{XKB_KEY_a, 0}}, std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace tavo
