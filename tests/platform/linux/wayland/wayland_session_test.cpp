// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/wayland_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/linux/wayland/wayland_limited_windows.h"
#include "platform/linux/x11/x11_windows.h"

namespace tavo {
namespace {

TEST(WaylandSession, TheSessionsEnvironmentChoosesTheBackend) {
  // The fields are WAYLAND_DISPLAY, the session type, the Sway socket and the current desktop. A
  // session type of x11 wins over the rest, and a Sway socket alone does not make a Wayland
  // session. The desktop is a list separated by colons whose entries count whole: "neon:KDE" is
  // KWin, "KDEX:LXQt" is not.
  const struct {
    SessionEnvironment environment;
    DesktopSession expected;
  } cases[] = {
      {{"", "", "", ""}, DesktopSession::X11},
      {{"", "x11", "", "XFCE"}, DesktopSession::X11},
      {{"wayland-1", "x11", "/run/user/1000/sway-ipc.sock", ""}, DesktopSession::X11},
      {{"wayland-0", "", "", "GNOME"}, DesktopSession::Gnome},
      {{"", "wayland", "", "ubuntu:GNOME"}, DesktopSession::Gnome},
      {{"wayland-0", "", "", "GNOME-Classic:GNOME"}, DesktopSession::Gnome},
      {{"", "x11", "", "GNOME"}, DesktopSession::X11},
      {{"wayland-0", "", "", "X-Cinnamon"}, DesktopSession::OtherWayland},
      {{"", "wayland", "", "KDE"}, DesktopSession::KWin},
      {{"wayland-0", "", "", "neon:KDE"}, DesktopSession::KWin},
      {{"wayland-0", "", "", "KDEX:LXQt"}, DesktopSession::OtherWayland},
      {{"", "x11", "", "KDE"}, DesktopSession::X11},
      {{"wayland-1", "wayland", "/run/user/1000/sway-ipc.sock", "sway"}, DesktopSession::Sway},
      {{"wayland-1", "", "/run/user/1000/sway-ipc.sock", ""}, DesktopSession::Sway},
      {{"", "", "/run/user/1000/sway-ipc.sock", ""}, DesktopSession::X11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktopSession(c.environment), c.expected)
        << "WAYLAND_DISPLAY=" << c.environment.waylandDisplay
        << " XDG_SESSION_TYPE=" << c.environment.sessionType
        << " SWAYSOCK=" << c.environment.swaySocket;
}

TEST(WaylandSession, OtherWaylandDesktopsNameThemselvesAndReachNoNativeWindow) {
  const struct {
    const char* currentDesktop;
    const char* named;
  } cases[] = {{"GNOME", "the GNOME Wayland desktop"},
               {"ubuntu:GNOME", "the GNOME Wayland desktop"},
               {"", "this Wayland desktop"}};
  // No X server is expected at this display, so the X11 side has no window to offer and the
  // answers below come from the Wayland side.
  X11Windows noX(":97");
  for (const auto& c : cases) {
    WaylandLimitedWindows windows(noX, desktopName({"wayland-0", "wayland", "", c.currentDesktop}));
    // The text has to name the desktop and also XWayland, whose windows can still be reached.
    const std::string limits = windows.reachLimits();
    EXPECT_NE(limits.find(c.named), std::string::npos) << limits;
    EXPECT_NE(limits.find("XWayland"), std::string::npos) << limits;
  }
  // The test's own process serves as the running one: it surely exists and has no X11 window. That
  // must give Unreachable, not the NoWindow that plain X11 answers.
  WaylandLimitedWindows windows(noX, "GNOME");
  // A running process without an X11 window may have a native one, which nothing can reach.
  EXPECT_EQ(windows.waitForFocus(static_cast<std::int32_t>(::getpid()), 50),
            KeyTarget::Unreachable);
  // Zero is no task id, so the possible native window must not be assumed here.
  EXPECT_EQ(windows.waitForFocus(0, 50), KeyTarget::NoProcess);
}

}  // namespace
}  // namespace tavo
