// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/x11/x11_shell.h"

#include <QApplication>

// Xlib's macros clash with Qt's names: included after Qt.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavo {

namespace {

// Sets the urgency flag of the window's WM hints to `urgent(current)`, keeping its other hints.
template <typename Change>
bool changeUrgency(QWidget* window, Change urgent) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  Display* display = x11->display();
  const Window id = static_cast<Window>(window->winId());
  XWMHints* hints = XGetWMHints(display, id);
  XWMHints fresh{};
  XWMHints* h = hints ? hints : &fresh;
  if (urgent((h->flags & XUrgencyHint) != 0))
    h->flags |= XUrgencyHint;
  else
    h->flags &= ~XUrgencyHint;
  XSetWMHints(display, id, h);
  if (hints) XFree(hints);
  XFlush(display);
  return true;
}

}  // namespace

void X11Shell::flashWindow() {
  if (!window_) return;
  if (!changeUrgency(window_, [](bool was) { return !was; })) QApplication::alert(window_);
}

void X11Shell::clearFlash() {
  if (!window_) return;
  changeUrgency(window_, [](bool) { return false; });
}

void X11Shell::restoreWindow() {
  if (!window_ || !window_->isMinimized()) return;
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

}  // namespace tavo
