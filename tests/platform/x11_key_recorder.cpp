// A target program for the X11 tests: one window that writes each key it receives to a file.
//   x11_key_recorder OUT [--no-pid] [--display NAME]
// OUT gets "window <id> <pid>" once the window is shown, then "key <keysym name> <server time>"
// per key press. With --no-pid the window does not say its process (no _NET_WM_PID), as many
// programs do not.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  bool noPid = false;
  const char* displayName = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-pid") == 0) noPid = true;
    if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) displayName = argv[++i];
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
  XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
  XMapWindow(d, w);

  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MapNotify) {
      std::fprintf(out, "window %lu %d\n", w, static_cast<int>(getpid()));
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
