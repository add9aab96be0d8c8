// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/x11/x11_windows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/linux/keys/virtual_keys.h"
#include "platform/linux/process_tree.h"
#include "platform/linux/x11/x11_extensions.h"
#include "platform/linux/x11/xtest_keys.h"

namespace tavo {

namespace {

// Windows can vanish between listing and asking; such errors must not end the program.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    previous_ = XSetErrorHandler(&ErrorTrap::ignore);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  static int ignore(Display*, XErrorEvent*) { return 0; }
  Display* display_;
  XErrorHandler previous_;
};

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// The 32-bit items of a window property, empty when it is missing or of another type.
std::vector<unsigned long> longProperty(Display* d, Window w, Atom property, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> result;
  if (XGetWindowProperty(d, w, property, 0, 1 << 16, False, type, &actualType, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && actualType == type && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    result.assign(items, items + count);
  }
  if (data) XFree(data);
  return result;
}

bool hasWmState(Display* d, Window w) {
  const Atom wmState = atom(d, "WM_STATE");
  return !longProperty(d, w, wmState, wmState).empty();
}

// The client window inside a frame of a window manager that sets WM_STATE but keeps no client
// list; 0 when there is none.
Window clientBelow(Display* d, Window w, int depth) {
  if (hasWmState(d, w)) return w;
  if (depth == 0) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = clientBelow(d, children[i], depth - 1);
  if (children) XFree(children);
  return found;
}

}  // namespace

X11Windows::X11Windows(std::string displayName) : displayName_(std::move(displayName)) {}

X11Windows::~X11Windows() {
  keys_.reset();
  if (display_) XCloseDisplay(display_);
}

void X11Windows::sendKeys(const std::string& keys) {
  Display* d = display();
  if (!d) return;
  if (!keys_) keys_ = std::make_unique<XTestKeys>(d);
  keys_->send(keys);
}

Display* X11Windows::display() {
  if (openTried_) return display_;
  openTried_ = true;
  display_ = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
  return display_;
}

bool X11Windows::hasXRes() {
  Display* d = display();
  if (!d) return false;
  if (!xResKnown_) {
    const XResLibrary* xres = loadedXRes();
    int event = 0, error = 0, major = 0, minor = 0;
    hasXRes_ = xres && xres->XResQueryExtension(d, &event, &error) &&
               xres->XResQueryVersion(d, &major, &minor) && (major > 1 || minor >= 2);
    xResKnown_ = true;
  }
  return hasXRes_;
}

bool X11Windows::hasXTest() {
  Display* d = display();
  if (!d) return false;
  if (!xTestKnown_) {
    int event = 0, error = 0, major = 0, minor = 0;
    const XTestLibrary* xtest = loadedXTest();
    hasXTest_ = xtest && xtest->XTestQueryExtension(d, &event, &error, &major, &minor);
    xTestKnown_ = true;
  }
  return hasXTest_;
}

std::string X11Windows::reachLimits() {
  const char* consequence =
      "so Tavo cannot type keys into other programs: \"SCAN TV\" selects no stations and "
      "\"OFF-ON pdvd\" sends no keys.";
  if (!display())
    return std::string(
               "This desktop offers no X11 display (DISPLAY is not set or cannot be "
               "opened), ") +
           consequence;
  if (!loadedXTest())
    return std::string("libXtst, through which Tavo types on X11, cannot be loaded, ") +
           consequence;
  if (!hasXTest())
    return std::string("The X server of this desktop lacks the XTest extension, ") + consequence;
  return {};
}

std::vector<unsigned long> X11Windows::topLevelWindows() {
  Display* d = display();
  const Window root = DefaultRootWindow(d);
  std::vector<unsigned long> clients =
      longProperty(d, root, atom(d, "_NET_CLIENT_LIST"), XA_WINDOW);
  if (!clients.empty()) return clients;
  // No client list: the window tree, seen through the frames of a window manager if one runs.
  Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, root, &rootReturn, &parent, &children, &count)) return clients;
  for (unsigned int i = 0; i < count; ++i) {
    if (const Window client = clientBelow(d, children[i], 2)) {
      clients.push_back(client);
      continue;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, children[i], &attributes) && !attributes.override_redirect &&
        attributes.c_class == InputOutput && attributes.map_state == IsViewable)
      clients.push_back(children[i]);
  }
  if (children) XFree(children);
  return clients;
}

std::vector<int> X11Windows::ownersOf(unsigned long window) {
  Display* d = display();
  std::vector<int> owners;
  const auto netPid = longProperty(d, window, atom(d, "_NET_WM_PID"), XA_CARDINAL);
  if (!netPid.empty()) owners.push_back(static_cast<int>(netPid[0]));
  if (!hasXRes()) return owners;
  // The server knows the process of each local client, whether or not the program says it.
  XResClientIdSpec pidOfWindow{window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  const XResLibrary& xres = *loadedXRes();
  if (xres.XResQueryClientIds(d, 1, &pidOfWindow, &count, &ids) == Success) {
    for (long i = 0; i < count; ++i)
      if (const pid_t pid = xres.XResGetClientPid(&ids[i]); pid > 0) owners.push_back(pid);
    xres.XResClientIdsDestroy(count, ids);
  }
  return owners;
}

bool X11Windows::ownedBy(unsigned long window, const std::vector<int>& pids) {
  for (const int owner : ownersOf(window))
    if (std::find(pids.begin(), pids.end(), owner) != pids.end()) return true;
  return false;
}

bool X11Windows::ownedByTask(unsigned long window, std::int32_t taskId) {
  for (const int owner : ownersOf(window))
    if (owner != getpid() && descendsFrom(owner, taskId)) return true;
  return false;
}

unsigned long X11Windows::firstWindowOf(const std::vector<int>& pids) {
  ErrorTrap trap(display());
  for (const unsigned long window : topLevelWindows())
    if (ownedBy(window, pids)) return window;
  return 0;
}

unsigned long X11Windows::findWindow(std::int32_t taskId) {
  if (!display() || taskId <= 0) return 0;
  return firstWindowOf(processTree(taskId));
}

bool X11Windows::ewmhWindowManagerRuns() {
  Display* d = display();
  const Atom check = atom(d, "_NET_SUPPORTING_WM_CHECK");
  const auto wm = longProperty(d, DefaultRootWindow(d), check, XA_WINDOW);
  if (wm.empty()) return false;
  // A window manager that has gone leaves a stale id behind.
  const auto self = longProperty(d, wm[0], check, XA_WINDOW);
  return !self.empty() && self[0] == wm[0];
}

unsigned long X11Windows::serverTime() {
  Display* d = display();
  if (!timeWindow_) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    timeWindow_ = XCreateWindow(d, DefaultRootWindow(d), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
  }
  const Atom stamp = atom(d, "_TAVO_TIMESTAMP");
  XChangeProperty(d, timeWindow_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(d, timeWindow_, PropertyChangeMask, &event);
  const unsigned long time = event.xproperty.time;
  // Nothing else is read from this connection: keep its queue from growing.
  while (XPending(d) > 0) XNextEvent(d, &event);
  return time;
}

void X11Windows::activate(std::int32_t taskId) {
  // A task id above this program would pick any window at all.
  if (taskId > 0 && descendsFrom(static_cast<int>(getpid()), taskId)) return;
  if (const Window window = findWindow(taskId)) activateWindow(window);
}

void X11Windows::activateWindow(unsigned long window) {
  Display* d = display();
  ErrorTrap trap(d);
  if (ewmhWindowManagerRuns()) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(d, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source: a pager, which focus-stealing prevention obeys
    event.xclient.data.l[1] = static_cast<long>(serverTime());
    event.xclient.data.l[2] = 0;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  } else {
    XMapRaised(d, window);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
  }
  XFlush(d);
}

unsigned long X11Windows::focusedWindow() {
  Display* d = display();
  ErrorTrap trap(d);
  if (ewmhWindowManagerRuns()) {
    const auto active =
        longProperty(d, DefaultRootWindow(d), atom(d, "_NET_ACTIVE_WINDOW"), XA_WINDOW);
    return active.empty() ? 0 : active[0];
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

bool X11Windows::focusIsWith(std::int32_t taskId) {
  Display* d = display();
  ErrorTrap trap(d);
  const Window root = DefaultRootWindow(d);
  if (ewmhWindowManagerRuns()) {
    const auto active = longProperty(d, root, atom(d, "_NET_ACTIVE_WINDOW"), XA_WINDOW);
    if (active.empty() || !ownedByTask(active[0], taskId)) return false;
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  // The focus may rest on a child of the client's window rather than on the window itself.
  for (Window window = focus; window != None && window != PointerRoot && window != root;) {
    if (ownedByTask(window, taskId)) return true;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, window, &rootReturn, &parent, &children, &count)) return false;
    if (children) XFree(children);
    window = parent;
  }
  return false;
}

KeyTarget X11Windows::waitForFocus(std::int32_t taskId, int waitMs) {
  if (!isRunning(taskId)) return KeyTarget::NoProcess;
  if (!hasXTest()) return KeyTarget::Unreachable;
  // A task id above this program (init, the shell that started it) covers nearly every window:
  // whichever had the focus would get the keys.
  if (descendsFrom(static_cast<int>(getpid()), taskId)) return KeyTarget::NoWindow;
  // The answer when the target holds the focus, as before every key of a step, comes first and
  // fast; telling a missing window from a window without the focus may take longer.
  if (focusIsWith(taskId)) return KeyTarget::Focused;
  if (!firstWindowOf(processTree(taskId))) return KeyTarget::NoWindow;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!focusIsWith(taskId)) {
    if (std::chrono::steady_clock::now() >= deadline) return KeyTarget::NotFocused;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return KeyTarget::Focused;
}

void X11Windows::takeFocusBackFrom(std::int32_t taskId) {
  const Window focused = focusedWindow();
  if (!focused) return;
  {
    ErrorTrap trap(display());
    if (!ownedByTask(focused, taskId)) return;  // the user has moved on: leave it
  }
  // This process's own window, not one of a program it started.
  if (const Window own = firstWindowOf({static_cast<int>(getpid())})) activateWindow(own);
}

void X11Windows::waitForEvent(int ms) {
  Display* d = display();
  if (XEventsQueued(d, QueuedAfterFlush) == 0) {
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, ms);
  }
  XEvent event;
  while (XPending(d) > 0) XNextEvent(d, &event);
}

void X11Windows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  Display* d = display();
  if (!d || taskId <= 0) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  const Window root = DefaultRootWindow(d);
  // The active window is a property of the root window; new windows are its children.
  XSelectInput(d, root, PropertyChangeMask | SubstructureNotifyMask);
  bool activeWindowReported = false;
  {
    ErrorTrap trap(d);
    activeWindowReported = ewmhWindowManagerRuns();
  }
  for (;;) {
    takeFocusBackFrom(taskId);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    waitForEvent(activeWindowReported ? static_cast<int>(left)
                                      : std::min(static_cast<int>(left), 50));
  }
  XSelectInput(d, root, NoEventMask);
  waitForEvent(0);
}

void X11Windows::keyPress(int virtualKey) {
  if (const unsigned long keysym = keysymOfVirtualKey(virtualKey)) typeKeysym(keysym);
}

bool X11Windows::typeKeysym(unsigned long keysym, unsigned modifiers) {
  return typeKeysymWithXTest(display(), keysym, modifiers);
}

}  // namespace tavo
