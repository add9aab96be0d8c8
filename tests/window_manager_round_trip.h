// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A round trip through the window manager, for tests that must show that something did not
// happen on the display: once it is back, whatever the window manager had been asked before has
// been done.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace tavo::test {

// Returns once the window manager has handled every request and event that reached it before the
// call, and the events its own handling of them caused (a focus it set comes back to it as an
// event, on which it names the active window). It answers a frame-extents request in the order
// of its events, so two answers in a row mark both. False when it did not answer within
// `within`. Requests of other connections count only once the X server has carried them out, as
// after a round trip of theirs.
inline bool windowManagerCaughtUp(std::chrono::milliseconds within = std::chrono::seconds(10)) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, probe, PropertyChangeMask);
  const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  const auto deadline = std::chrono::steady_clock::now() + within;
  bool answered = true;
  for (int round = 0; round < 2 && answered; ++round) {
    XDeleteProperty(d, probe, extents);
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = probe;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ask);
    XFlush(d);
    answered = false;
    while (!answered) {
      while (!answered && XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        answered = event.type == PropertyNotify && event.xproperty.atom == extents &&
                   event.xproperty.state == PropertyNewValue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (answered || left.count() <= 0) break;
      pollfd connection{ConnectionNumber(d), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left.count()));
    }
  }
  XDestroyWindow(d, probe);
  XCloseDisplay(d);
  return answered;
}

}  // namespace tavo::test
