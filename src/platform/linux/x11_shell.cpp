/*
 * Signals through the X11 urgency hint, or Qt's alert where there is no X11 interface, and brings
 * a minimised window back; both methods return at once without a window.
 */
#include "platform/linux/x11_shell.h"

#include <QApplication>

// Xlib's macros clash with Qt's names: included after Qt.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavo {

void X11Shell::flashWindow() {
  if (!window_) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) {
    QApplication::alert(window_);
    return;
  }
  Display* display = x11->display();
  const Window window = static_cast<Window>(window_->winId());
  XWMHints* hints = XGetWMHints(display, window);
  XWMHints fresh{};
  XWMHints* h = hints ? hints : &fresh;
  // Flipped, not set: a second call clears the hint again. The other hints keep the values just
  // read.
  h->flags ^= XUrgencyHint;
  XSetWMHints(display, window, h);
  if (hints) XFree(hints);
  XFlush(display);
}

void X11Shell::restoreWindow() {
  if (!window_) return;
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->showNormal();
}

}  // namespace tavo
