// Keys typed through XTest arrive at a small key-recording window of the test's own on the test
// display, as the keys and modifiers the notation names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/xtest_keys.h"

// Xlib's macros clash with other headers: included last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavo {
namespace {

// Listens on a connection of its own, so the keys it sees have really passed through the X server.
// The constructor returns only once the window is mapped and focused; check ready() before calling
// keys().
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
    // Structure events other than MapNotify may come first and are dropped. The wait is needed
    // because X refuses to give the input focus to a window that is not viewable yet.
    do XWindowEvent(display_, window_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    // XTest keys go to whichever window has the focus, so keys sent before FocusIn could miss this
    // one.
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
    // Waits for a reply from the server, so events it sent before that are now in the local queue
    // for the non-blocking check below. False keeps them there; True would throw the keys away.
    XSync(display_, False);
    XEvent event;
    while (XCheckWindowEvent(display_, window_, KeyPressMask, &event)) {
      char text[16];
      KeySym sym = 0;
      // Applies the modifiers in effect, so Shift with the a key gives the keysym A and shows as
      // "S+A", not "S+a".
      XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
      // Pressing Shift or Ctrl is a key press of its own. It is left out here and shows up in the
      // state of the key that follows.
      if (IsModifierKey(sym)) continue;
      std::string mods;
      if (event.xkey.state & ShiftMask) mods += 'S';
      if (event.xkey.state & ControlMask) mods += 'C';
      if (event.xkey.state & Mod1Mask) mods += 'A';
      const char* name = XKeysymToString(sym);
      // XKeysymToString returns null for a keysym without a name, and a std::string cannot be
      // built from null.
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
  // Must stay declared before keys: members are initialised in this order, and keys is built from
  // the opened display.
  Display* display;
  XTestKeys keys;
};

using Keys = std::vector<std::string>;

TEST(SendKeysXTest, KeysArriveWithTheirModifiers) {
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.ready()) << "no display: run the tests through scripts/test";
  Sender sender;
  struct Case {
    const char* text;
    Keys arrive;
  };
  // Characters that need Shift on the test keyboard arrive with it although the text names no
  // modifier: "!" comes as "S+exclam".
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
    // keys() empties the queue, so each row sees only its own keys.
    EXPECT_EQ(recorder.keys(), c.arrive) << c.text;
  }
}

TEST(SendKeysXTest, ATextThatCannotBeTypedSendsNothingAndIsReportedOnce) {
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.ready()) << "no display: run the tests through scripts/test";
  Sender sender;
  // Each text starts with keys that could be typed, so an empty recording shows that nothing is
  // sent ahead of the failure.
  for (const char* text : {"ab+", "x{NOSUCHKEY}", "a\xe2\x98\x83"}) {  // the last: a snowman
    testing::internal::CaptureStderr();
    sender.keys.send(text);
    sender.keys.send(text);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(recorder.keys(), Keys{}) << text;
    EXPECT_NE(said.find("keys not sent"), std::string::npos) << text;
    // The first and last match coincide only if two sends gave one message. The check above is
    // needed too, since with no message both searches return npos and would compare equal.
    EXPECT_EQ(said.find("keys not sent"), said.rfind("keys not sent")) << text << ": " << said;
  }
}

}  // namespace
}  // namespace tavo
