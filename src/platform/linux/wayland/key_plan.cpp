// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/key_plan.h"

#include <algorithm>
#include <iterator>

#include "platform/linux/keys/stroke_keysym.h"

namespace tavo {

namespace {

// evdev codes of the modifier keys; the compositors' keymaps put them where keyboards have them.
constexpr std::uint32_t kLeftShift = 42;
constexpr std::uint32_t kLeftControl = 29;
constexpr std::uint32_t kLeftAlt = 56;
constexpr std::uint32_t kNumLock = 69;
constexpr std::uint32_t kCapsLock = 58;

// Ties a bit of a press's modifiers to the key that is held down for it.
struct ModifierKey {
  unsigned bit;
  std::uint32_t keycode;
};
// Pressed in this order and released in the reverse one, so the order here shapes each stroke.
constexpr ModifierKey kModifierKeys[] = {
    {kShift, kLeftShift}, {kCtrl, kLeftControl}, {kAlt, kLeftAlt}};

// A whole press and release; on a lock key, one tap flips the lock.
void tap(std::vector<KeyEvent>& events, std::uint32_t keycode) {
  events.push_back({keycode, true});
  events.push_back({keycode, false});
}

}  // namespace

// Works in two passes: the first finds a key for each press, the second builds the strokes. A
// refusal can only come before the second, so a caller gets the whole text or nothing, not a part
// of it.
std::optional<std::vector<KeyStrokeEvents>> planKeys(
    const CompositorKeymap& keymap, const std::vector<NativeKeyboard::Press>& presses,
    std::optional<bool> numLock, std::optional<bool> capsLock) {
  std::vector<CompositorKeymap::Key> keys;
  for (const NativeKeyboard::Press& press : presses) {
    const auto found = keymap.keyOf(press.keysym);
    if (!found) return std::nullopt;
    keys.push_back(*found);
  }
  // An unknown NumLock state matters only if some key depends on it; otherwise the plan goes ahead
  // without it.
  const bool needsNumLock = std::any_of(keys.begin(), keys.end(), [](const auto& key) {
    return key.numLock != CompositorKeymap::NumLock::Any;
  });
  if (needsNumLock && !numLock) return std::nullopt;
  // Found only where the keymap has one, and then needed.
  const std::uint32_t altGr = keymap.level3Key().value_or(0);

  std::vector<KeyStrokeEvents> strokes;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const CompositorKeymap::Key& target = keys[i];
    KeyStrokeEvents& stroke = strokes.emplace_back();
    // With NumLock off, a key that needs it on gives true != false, so it is switched; one that
    // needs it off gives false != false and is left alone. numLock holds a value whenever it is
    // read here, by the check above.
    const bool switchNumLock = target.numLock != CompositorKeymap::NumLock::Any &&
                               (target.numLock == CompositorKeymap::NumLock::On) != *numLock;
    // The keymap gives a letter's key for Caps Lock off.
    const bool switchCapsLock = capsLock.value_or(false) && isCasedLetter(presses[i].keysym);
    // The locks are switched before any modifier goes down, so that their taps are not typed as
    // shortcuts.
    if (switchNumLock) tap(stroke, kNumLock);
    if (switchCapsLock) tap(stroke, kCapsLock);
    // Shift may come from the press or from the key's level; joining the bits presses it once even
    // when both ask for it.
    const unsigned held = presses[i].modifiers | (target.shift ? unsigned{kShift} : 0u);
    if (target.level3) stroke.push_back({altGr, true});
    for (const ModifierKey& modifier : kModifierKeys)
      if (held & modifier.bit) stroke.push_back({modifier.keycode, true});
    tap(stroke, target.keycode);
    // Mirrors the presses: Ctrl and Shift around a key give 42 down, 29 down, the key, 29 up, 42
    // up.
    for (auto modifier = std::rbegin(kModifierKeys); modifier != std::rend(kModifierKeys);
         ++modifier)
      if (held & modifier->bit) stroke.push_back({modifier->keycode, false});
    if (target.level3) stroke.push_back({altGr, false});
    if (switchCapsLock) tap(stroke, kCapsLock);
    // With this tap the locks are back as they were, which is why the one state passed in holds
    // for every stroke in the list.
    if (switchNumLock) tap(stroke, kNumLock);
  }
  return strokes;
}

}  // namespace tavo
