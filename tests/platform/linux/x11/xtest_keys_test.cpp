// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys typed through XTest arrive at a small key-recording window of the test's own on the test
// display, as the keys and modifiers the notation names.
#include "platform/linux/x11/xtest_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Xlib's macros clash with other headers: included last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace tavo {
namespace {

class KeyRecorder {
 public:
  KeyRecorder() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 10, 10, 200, 100, 0, 0,
                                  WhitePixel(display_, screen));
    XSelectInput(display_, window_, KeyPressMask | FocusChangeMask | StructureNotifyMask);
    XMapRaised(display_, window_);
    XEvent event;
    do XWindowEvent(display_, window_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    do XWindowEvent(display_, window_, FocusChangeMask, &event);
    while (event.type != FocusIn);
  }
  ~KeyRecorder() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  bool ready() const { return display_ != nullptr; }

  // The keys that have arrived since the last call: "S+A", "C+F4", "Return".
  std::vector<std::string> keys() {
    std::vector<std::string> result;
    XSync(display_, False);
    XEvent event;
    while (XCheckWindowEvent(display_, window_, KeyPressMask, &event)) {
      char text[16];
      KeySym sym = 0;
      XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
      if (IsModifierKey(sym)) continue;
      std::string mods;
      if (event.xkey.state & ShiftMask) mods += 'S';
      if (event.xkey.state & ControlMask) mods += 'C';
      if (event.xkey.state & Mod1Mask) mods += 'A';
      const char* name = XKeysymToString(sym);
      const std::string key = name ? name : "?";
      result.push_back(mods.empty() ? key : mods + "+" + key);
    }
    return result;
  }

 private:
  Display* display_;
  Window window_ = 0;
};

// The program's own connection, as the desktop backend has it.
struct Sender {
  Sender() : display(XOpenDisplay(nullptr)), keys(display) {}
  ~Sender() {
    if (display) XCloseDisplay(display);
  }
  Display* display;
  XTestKeys keys;
};

using Keys = std::vector<std::string>;

// A key of the display's keyboard that types nothing; 0 when there is none.
KeyCode unusedKeycode(Display* display) {
  int min = 0, max = 0, perCode = 0;
  XDisplayKeycodes(display, &min, &max);
  KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &perCode);
  KeyCode unused = 0;
  for (int code = max; code >= min && unused == 0 && syms; --code) {
    bool empty = true;
    for (int level = 0; level < perCode; ++level)
      empty = empty && syms[(code - min) * perCode + level] == NoSymbol;
    if (empty) unused = static_cast<KeyCode>(code);
  }
  if (syms) XFree(syms);
  return unused;
}

TEST(SendKeysXTest, KeysArriveWithTheirModifiers) {
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.ready()) << "no display: run the tests through scripts/test";
  Sender sender;
  struct Case {
    const char* text;
    Keys arrive;
  };
  const Case cases[] = {
      {"^{F4}", {"C+F4"}},
      {"+(ab)", {"S+A", "S+B"}},
      {"{ENTER 3}", {"Return", "Return", "Return"}},
      {"%f", {"A+f"}},
      {"Hi 1!", {"S+H", "i", "space", "1", "S+exclam"}},
      {"a{+}~{TAB}", {"a", "S+plus", "Return", "Tab"}},
      {"{ADD}{PGDN}{BS}", {"KP_Add", "Next", "BackSpace"}},
  };
  for (const Case& c : cases) {
    sender.keys.send(c.text);
    EXPECT_EQ(recorder.keys(), c.arrive) << c.text;
  }
}

// Whatever Caps Lock, a letter arrives in the case the text gives it, and the lock stays as it was.
TEST(SendKeysXTest, LettersArriveInTheirCaseWhateverCapsLockAndItStaysAsItWas) {
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.ready()) << "no display: run the tests through scripts/test";
  Sender sender;
  const auto capsLock = [&] {
    XkbStateRec state{};
    XkbGetState(sender.display, XkbUseCoreKbd, &state);
    return (state.locked_mods & LockMask) != 0;
  };
  for (const bool locked : {true, false}) {
    XkbLockModifiers(sender.display, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
    XSync(sender.display, False);
    ASSERT_EQ(capsLock(), locked);
    sender.keys.send("aB1+c");
    EXPECT_EQ(recorder.keys(), (Keys{"a", "S+B", "1", "S+C"})) << "Caps Lock " << locked;
    EXPECT_EQ(capsLock(), locked);
  }
}

// Layouts give a character its legacy keysym where it has one: the Polish "ł" sits on its key as
// lstroke, not as the Unicode keysym of U+0142.
TEST(SendKeysXTest, ACharacterIsFoundUnderTheKeysymLayoutsGiveIt) {
  Sender sender;
  ASSERT_TRUE(sender.display) << "no display: run the tests through scripts/test";
  const KeyCode key = unusedKeycode(sender.display);
  ASSERT_NE(key, 0) << "the test display's keyboard has no unused key";
  KeySym lstroke = XK_lstroke;
  XChangeKeyboardMapping(sender.display, key, 1, &lstroke, 1);
  XSync(sender.display, False);
  // Opened after the change, so its own copy of the mapping has the key.
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.ready());
  testing::internal::CaptureStderr();
  sender.keys.send("\xc5\x82");
  EXPECT_EQ(recorder.keys(), Keys{"lstroke"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(sender.display, key, 1, &none, 1);
  XSync(sender.display, False);
}

// On a German keyboard "z" and "y" have changed places, "ä" has a key of its own, and "@", the
// brackets, the braces, "~" and "€" need AltGr.
TEST(SendKeysXTest, TheUsersLayoutIsFollowedAltGrIncluded) {
  ASSERT_EQ(std::system("setxkbmap -layout de"), 0) << "setxkbmap, which Xvfb needs, is missing";
  // Opened after the change, so that their copies of the mapping are the German one.
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.ready()) << "no display: run the tests through scripts/test";
  Sender sender;
  testing::internal::CaptureStderr();
  sender.keys.send("zy\xc3\xa4@[]{{}{}}{~}\xe2\x82\xac+z");
  EXPECT_EQ(recorder.keys(), (Keys{"z", "y", "adiaeresis", "at", "bracketleft", "bracketright",
                                   "braceleft", "braceright", "asciitilde", "EuroSign", "S+Z"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SendKeysXTest, ATextThatCannotBeTypedSendsNothingAndIsReportedOnce) {
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.ready()) << "no display: run the tests through scripts/test";
  Sender sender;
  // A snowman, which the keyboard lacks; U+FFFF, a code point that is no character and has no
  // keysym.
  for (const char* text : {"ab+", "x{NOSUCHKEY}", "a\xe2\x98\x83", "a\xef\xbf\xbf"}) {
    testing::internal::CaptureStderr();
    sender.keys.send(text);
    sender.keys.send(text);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(recorder.keys(), Keys{}) << text;
    EXPECT_NE(said.find("keys not sent"), std::string::npos) << text;
    EXPECT_EQ(said.find("keys not sent"), said.rfind("keys not sent")) << text << ": " << said;
  }
}

}  // namespace
}  // namespace tavo
