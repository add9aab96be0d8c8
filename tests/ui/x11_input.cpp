#include "ui/x11_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

// Xlib's macros clash with Qt's names: included after Qt.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tavo::test {

namespace {
Display* display() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

void sync() {
  XSync(display(), False);
  waitUntil([] { return false; }, 0.05);
}
}  // namespace

void clickWidget(QWidget* widget, QPoint offset) {
  const QPoint local = offset.x() < 0 ? widget->rect().center() : offset;
  // Qt's logical pixels are the X server's at 100 % scale.
  const QPoint global = widget->mapToGlobal(local);
  Display* d = display();
  XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
  sync();
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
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
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(d);
}

bool hasUrgencyHint(QWidget* window) {
  XWMHints* hints = XGetWMHints(display(), static_cast<Window>(window->winId()));
  if (!hints) return false;
  const bool urgent = (hints->flags & XUrgencyHint) != 0;
  XFree(hints);
  return urgent;
}

bool waitUntil(const std::function<bool()>& done, double seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace tavo::test
