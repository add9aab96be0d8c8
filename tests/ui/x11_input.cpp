// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/x11_input.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>
#include <vector>

// Xlib's macros clash with Qt's names: included after Qt.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "window_manager_round_trip.h"

namespace tavo::test {

namespace {
// Makes real pointer and key input through XTest and reads window properties, all on the X
// connection that Qt itself uses. An input helper queues its fake events and then calls sync(),
// which sends a numbered message to an unshown window and waits until Qt's native event filter has
// seen that number. Because the message follows the input on the same connection, a test can check
// results as soon as the helper returns. The helpers need a running QApplication on the X11
// platform, since display() gives null elsewhere.
Display* display() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// A message the test sends itself after its input: the X server delivers events to a client in
// the order it makes them, so once Qt has handled the message it has handled the input before it.
class Marker : public QAbstractNativeEventFilter {
 public:
  Marker() : atom_(XInternAtom(display(), "TAVO_TEST_MARKER", False)) {
    window_.setAttribute(Qt::WA_DontShowOnScreen);
    // Asking for the identifier makes Qt create the native window now. It is never shown and
    // serves only as an address for the message.
    window_.winId();
    qApp->installNativeEventFilter(this);
  }
  ~Marker() override { qApp->removeNativeEventFilter(this); }

  void sendAndWait() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window_.winId());
    event.xclient.message_type = atom_;
    event.xclient.format = 32;
    // A new number for each message keeps an earlier marker from ending this wait: the third call
    // sends 3 and waits until seen_ is 3.
    event.xclient.data.l[0] = ++sent_;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is Qt's own connection.
    XSendEvent(display(), event.xclient.window, False, NoEventMask, &event);
    // Xlib buffers requests, so without the flush the input and the marker could sit unsent during
    // the wait.
    XFlush(display());
    waitUntil([&] { return seen_ == sent_; });
    QCoreApplication::processEvents();  // what the input before it queued in Qt
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The server sets the top bit on events made by XSendEvent, as the marker is, so the type must
    // be compared without it.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    auto* client = static_cast<xcb_client_message_event_t*>(message);
    if (client->type != atom_) return false;
    seen_ = static_cast<long>(client->data.data32[0]);
    return true;
  }

 private:
  QWidget window_;
  Atom atom_;
  long sent_ = 0;
  long seen_ = 0;
};

void sync() {
  // Built on the first call, when the application and its display exist, and never deleted, so its
  // destructor cannot run after the application is gone.
  static Marker* marker = new Marker;  // lives as long as the application object
  marker->sendAndWait();
}
}  // namespace

void handleXEventsSoFar() { sync(); }

bool settleWithWindowManager() {
  sync();  // the X server has carried out Qt's requests
  const bool answered = windowManagerCaughtUp();
  sync();
  return answered;
}

void clickWidget(QWidget* widget, QPoint offset) {
  // Only x decides: a negative x means the middle, so the default works, while (5, -3) is used as
  // given.
  const QPoint local = offset.x() < 0 ? widget->rect().center() : offset;
  // Qt's logical pixels are the X server's at 100 % scale.
  const QPoint global = widget->mapToGlobal(local);
  Display* d = display();
  XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
  // Qt handles the motion before the button goes down, so the press meets a widget that has
  // already had its enter and move events.
  sync();
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  sync();
}

void movePointer(QWidget* widget, QPoint offset) {
  const QPoint global = widget->mapToGlobal(offset.x() < 0 ? widget->rect().center() : offset);
  XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
  sync();
}

void pressChord(std::initializer_list<const char*> keysymNames) {
  Display* d = display();
  std::vector<KeyCode> keys;
  // A keycode names a key, not a symbol, so a name that needs Shift must come with "Shift_L" in
  // the list.
  for (const char* name : keysymNames) keys.push_back(XKeysymToKeycode(d, XStringToKeysym(name)));
  for (KeyCode key : keys) XTestFakeKeyEvent(d, key, True, CurrentTime);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key)
    XTestFakeKeyEvent(d, *key, False, CurrentTime);
  sync();
}

void pressCtrl(char letter) {
  Display* d = display();
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  const char name[2] = {letter, 0};
  const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(name));
  XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  sync();
}

void pressKey(const char* keysymName) {
  Display* d = display();
  const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  sync();
}

void closeViaWindowManager(QWidget* window) {
  Display* d = display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(window->winId());
  event.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // source: a pager, as a user's close request
  // Requests to a window manager go to the root window with these masks, because it is the client
  // that has selected substructure redirection there.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  // Nothing is waited for here: the close reaches Qt later, and the caller has to wait for it.
  XFlush(d);
}

bool hasUrgencyHint(QWidget* window) {
  XWMHints* hints = XGetWMHints(display(), static_cast<Window>(window->winId()));
  if (!hints) return false;
  const bool urgent = (hints->flags & XUrgencyHint) != 0;
  XFree(hints);
  return urgent;
}

std::vector<unsigned long> valuesOf(QWidget* window, const char* property) {
  Display* d = display();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  // The length counts 32-bit units, so at most 1024 values are read.
  if (XGetWindowProperty(d, static_cast<Window>(window->winId()), XInternAtom(d, property, False),
                         0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return values;
  // Xlib hands 32-bit values over as longs.
  const auto* longs = reinterpret_cast<const unsigned long*>(data);
  // A missing property leaves the format at 0 and so gives an empty result, as does one of 8 or 16
  // bits, whose items are not laid out as longs.
  for (unsigned long i = 0; data && format == 32 && i < count; ++i) values.push_back(longs[i]);
  if (data) XFree(data);
  return values;
}

std::vector<std::string> atomsOf(QWidget* window, const char* property) {
  std::vector<std::string> names;
  for (const unsigned long atom : valuesOf(window, property)) {
    char* name = XGetAtomName(display(), static_cast<Atom>(atom));
    if (name) names.emplace_back(name);
    XFree(name);
  }
  return names;
}

}  // namespace tavo::test
