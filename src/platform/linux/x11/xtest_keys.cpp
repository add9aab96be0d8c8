// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/x11/xtest_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <tuple>

#include "platform/linux/keys/stroke_keysym.h"
#include "platform/linux/x11/x11_extensions.h"

namespace tavo {

namespace {

// The keyboard's mapping: which keycode gives a keysym, and whether Shift or AltGr is needed.
class Keymap {
 public:
  explicit Keymap(Display* d) {
    XDisplayKeycodes(d, &min_, &max_);
    syms_ = XGetKeyboardMapping(d, static_cast<KeyCode>(min_), max_ - min_ + 1, &perCode_);
  }
  ~Keymap() {
    if (syms_) XFree(syms_);
  }
  Keymap(const Keymap&) = delete;
  Keymap& operator=(const Keymap&) = delete;

  struct Key {
    KeyCode code = 0;
    bool shift = false;
    bool level3 = false;  // typed with AltGr held, as "@" on a German keyboard
  };
  // The plain level first, so "1" does not come out as a shifted key that also gives "1"; AltGr's
  // levels last. The core mapping of a key lists the first group's two levels, the second
  // group's, then the first group's third and fourth.
  Key find(KeySym sym) const {
    // Empty places of the mapping are NoSymbol: that is never a key to type.
    if (!syms_ || sym == NoSymbol) return {};
    for (const int level : {0, 1, 4, 5}) {
      if (level >= perCode_) break;
      for (int code = min_; code <= max_; ++code)
        if (syms_[(code - min_) * perCode_ + level] == sym)
          return {static_cast<KeyCode>(code), level % 2 == 1, level >= 4};
    }
    return {};
  }

 private:
  int min_ = 0, max_ = 0, perCode_ = 0;
  KeySym* syms_ = nullptr;
};

bool isKeypadKeysym(KeySym sym) { return sym >= XK_KP_Space && sym <= XK_KP_Equal; }

// Presses and releases the key with the modifiers held, and AltGr for its third and fourth
// levels. A modifier this keyboard lacks is left out; `XTestKeys::type` checks for them
// beforehand. A keypad key on the shifted level wants NumLock on, a letter wants Caps Lock off:
// the lock is switched for the key and back after it.
void typeKey(Display* d, const Keymap& keymap, KeySym sym, Keymap::Key key, unsigned modifiers) {
  unsigned int lockMask = 0;  // the lock to switch, and so whether to switch it back
  bool lockOn = false;        // how the key wants it
  if (key.shift && isKeypadKeysym(sym)) {
    lockMask = XkbKeysymToModifiers(d, XK_Num_Lock);
    lockOn = true;
  } else if (isCasedLetter(static_cast<std::uint32_t>(sym))) {
    lockMask = LockMask;
  }
  if (key.shift && !isKeypadKeysym(sym)) modifiers |= kShift;
  XkbStateRec state{};
  if (lockMask && XkbGetState(d, XkbUseCoreKbd, &state) == Success &&
      ((state.locked_mods & lockMask) != 0) != lockOn) {
    XkbLockModifiers(d, XkbUseCoreKbd, lockMask, lockOn ? lockMask : 0);
  } else {
    lockMask = 0;
  }
  std::vector<KeyCode> held;
  if (key.level3) held.push_back(keymap.find(XK_ISO_Level3_Shift).code);
  for (const auto& [bit, modifierSym] :
       {std::pair{kShift, XK_Shift_L}, std::pair{kCtrl, XK_Control_L}, std::pair{kAlt, XK_Alt_L}}) {
    if (!(modifiers & bit)) continue;
    if (const KeyCode code = keymap.find(modifierSym).code) held.push_back(code);
  }
  const auto press = loadedXTest()->XTestFakeKeyEvent;
  for (KeyCode m : held) press(d, m, True, CurrentTime);
  press(d, key.code, True, CurrentTime);
  press(d, key.code, False, CurrentTime);
  for (auto m = held.rbegin(); m != held.rend(); ++m) press(d, *m, False, CurrentTime);
  if (lockMask) XkbLockModifiers(d, XkbUseCoreKbd, lockMask, lockOn ? 0 : lockMask);
  XFlush(d);
  XSync(d, False);
}

std::string keyName(KeySym sym) {
  if (const char* name = XKeysymToString(sym)) return name;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04lX", sym & 0xFFFFFF);
  return code;
}

}  // namespace

bool typeKeysymWithXTest(Display* display, unsigned long keysym, unsigned modifiers) {
  if (!display || !loadedXTest()) return false;
  const Keymap keymap(display);
  const Keymap::Key key = keymap.find(keysym);
  if (key.code == 0 || (key.level3 && keymap.find(XK_ISO_Level3_Shift).code == 0)) return false;
  typeKey(display, keymap, keysym, key, modifiers);
  return true;
}

bool XTestKeys::type(const std::vector<KeyStroke>& strokes, std::string& error) {
  int event = 0, reply = 0, major = 0, minor = 0;
  const XTestLibrary* xtest = loadedXTest();
  if (!xtest) {
    error = "libXtst (XTest) cannot be loaded";
    return false;
  }
  if (!display_ || !xtest->XTestQueryExtension(display_, &event, &reply, &major, &minor)) {
    error = "the X server offers no XTest";
    return false;
  }
  const Keymap keymap(display_);
  const Keymap::Key shift = keymap.find(XK_Shift_L);
  const Keymap::Key ctrl = keymap.find(XK_Control_L);
  const Keymap::Key alt = keymap.find(XK_Alt_L);
  const Keymap::Key altGr = keymap.find(XK_ISO_Level3_Shift);

  // Everything is looked up first, so that a missing key types nothing at all.
  std::vector<Keymap::Key> keys;
  for (const KeyStroke& stroke : strokes) {
    const KeySym sym = keysymOfStroke(stroke);
    const Keymap::Key key = keymap.find(sym);
    if (key.code == 0) {
      error = "no key for " + keyName(sym) + " on this keyboard";
      return false;
    }
    const bool needsShift = (stroke.modifiers & kShift) || key.shift;
    for (const auto& [needed, modifier, name] :
         {std::tuple{needsShift, shift, "Shift"},
          std::tuple{(stroke.modifiers & kCtrl) != 0, ctrl, "Ctrl"},
          std::tuple{(stroke.modifiers & kAlt) != 0, alt, "Alt"},
          std::tuple{key.level3, altGr, "AltGr"}}) {
      if (needed && modifier.code == 0) {
        error = std::string("no ") + name + " key on this keyboard";
        return false;
      }
    }
    keys.push_back(key);
  }
  for (std::size_t i = 0; i < strokes.size(); ++i)
    typeKey(display_, keymap, keysymOfStroke(strokes[i]), keys[i], strokes[i].modifiers);
  return true;
}

void XTestKeys::send(const std::string& keys) {
  const ParsedKeys parsed = parseSendKeys(keys);
  if (!parsed.ok()) {
    reportOnce(keys, parsed.error);
    return;
  }
  std::string error;
  if (!type(parsed.strokes, error)) reportOnce(keys, error + " in \"" + keys + "\"");
}

void XTestKeys::reportOnce(const std::string& keys, const std::string& error) {
  if (!reported_.insert(keys).second) return;
  std::fprintf(stderr, "tavo: keys not sent: %s\n", error.c_str());
}

}  // namespace tavo
