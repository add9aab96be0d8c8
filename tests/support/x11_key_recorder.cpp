// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A target program for the X11 tests: one window that writes each key it receives to a file.
//   x11_key_recorder OUT [--no-pid] [--display NAME] [--take-focus-after MS]
// OUT gets "window <id> <pid>" once the window is shown, then "key <keysym name> <server time>"
// per key press, "focus in|out <monotonic clock ms>" per change of the keyboard focus, and
// "marker <n>" per TAVO_TEST_MARKER client message (n its first number) in the order of the other
// events, so that a test knows it has read all the events sent before its marker. With
// --no-pid the window does not say its process (no _NET_WM_PID), as many programs do not. With
// --take-focus-after the window asks the window manager for the focus MS milliseconds after it was
// shown, as a user clicking it would get it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  bool noPid = false;
  const char* displayName = nullptr;
  int takeFocusAfterMs = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-pid") == 0) noPid = true;
    if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) displayName = argv[++i];
    if (std::strcmp(argv[i], "--take-focus-after") == 0 && i + 1 < argc)
      takeFocusAfterMs = std::atoi(argv[++i]);
  }
  // Holds no pipe of whoever started it: a test runner waits for its pipes to close.
  std::freopen("/dev/null", "r", stdin);
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  std::FILE* out = std::fopen(argv[1], "w");
  Display* d = XOpenDisplay(displayName);
  if (!out || !d) return 1;

  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 100, 320, 200, 0, 0,
                                       WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, w, "key recorder");
  XClassHint classHint{const_cast<char*>("key_recorder"), const_cast<char*>("KeyRecorder")};
  XSetClassHint(d, w, &classHint);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(d, w, &hints);
  if (!noPid) {
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
  }
  XSelectInput(d, w, KeyPressMask | StructureNotifyMask | FocusChangeMask);
  XMapWindow(d, w);
  const Atom marker = XInternAtom(d, "TAVO_TEST_MARKER", False);

  using Clock = std::chrono::steady_clock;
  Clock::time_point takeFocusAt{};  // set once the window is shown
  bool focusPending = false;
  for (;;) {
    if (focusPending && XPending(d) == 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(takeFocusAt - Clock::now());
      pollfd connection{ConnectionNumber(d), POLLIN, 0};
      if (poll(&connection, 1, static_cast<int>(std::max<long>(0, left.count()))) == 0) {
        focusPending = false;
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = w;
        request.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = 2;  // as a pager asks, which the window manager obeys
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(d);
        continue;
      }
    }
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MapNotify) {
      std::fprintf(out, "window %lu %d\n", w, static_cast<int>(getpid()));
      if (takeFocusAfterMs >= 0) {
        takeFocusAt = Clock::now() + std::chrono::milliseconds(takeFocusAfterMs);
        focusPending = true;
      }
    } else if ((event.type == FocusIn || event.type == FocusOut) &&
               event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyPointer) {
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
              .count();
      std::fprintf(out, "focus %s %lld\n", event.type == FocusIn ? "in" : "out",
                   static_cast<long long>(ms));
    } else if (event.type == ClientMessage && event.xclient.message_type == marker) {
      std::fprintf(out, "marker %ld\n", event.xclient.data.l[0]);
    } else if (event.type == KeyPress) {
      char text[8];
      KeySym keysym = NoSymbol;
      // With the modifiers in effect, as a program reads its keys: NumLock decides KP_0 or
      // KP_Insert.
      XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
      const char* name = XKeysymToString(keysym);
      std::fprintf(out, "key %s %lu\n", name ? name : "?", event.xkey.time);
    }
    std::fflush(out);
  }
}
