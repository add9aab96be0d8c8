// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/x11_recorder.h"

#include <X11/Xlib.h>

namespace tavo::test {

bool KeyRecorder::caughtUp() {
  Display* d = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!d) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "TAVO_TEST_MARKER", False);
  event.xclient.format = 32;
  // A fresh number for each call keeps a marker line left by an earlier call from ending this
  // wait: the second call looks for "marker 2".
  event.xclient.data.l[0] = ++markers_;
  // With an empty event mask the server delivers the message to the client that created the
  // window, whatever events it selected.
  XSendEvent(d, window, False, NoEventMask, &event);
  XCloseDisplay(d);  // which sends it
  const std::string seen = "marker " + std::to_string(markers_);
  return waitUntil([&] {
    std::ifstream in(out_);
    std::string line;
    while (std::getline(in, line))
      if (line == seen) return true;
    return false;
  });
}

}  // namespace tavo::test
