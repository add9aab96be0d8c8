// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 backend on a display without a window manager, where nothing but Xlib's own error
// handler is installed: that one ends the process at the first X error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/x11/x11_windows.h"

// Xlib's macros clash with other headers: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tavo {
namespace {

// A window manager that has gone leaves the id of its check window on the root window; reading
// that window is an X error, which no call may let through.
TEST(X11WindowsOnAStaleWindowManagerCheck, EveryCallGoesOnAndFindsNothing) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const Window root = DefaultRootWindow(d);
  const Window gone = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
  XDestroyWindow(d, gone);
  XSync(d, False);

  const pid_t windowless = ::fork();
  if (windowless == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that ends early takes it along
    ::pause();
    ::_exit(0);
  }
  X11Windows windows;
  windows.keepFocusFrom(windowless, 0);
  windows.activate(windowless);
  EXPECT_EQ(windows.waitForFocus(windowless, 0), KeyTarget::NoWindow);
  ::kill(windowless, SIGKILL);
  ::waitpid(windowless, nullptr, 0);
  XCloseDisplay(d);
}

}  // namespace
}  // namespace tavo
