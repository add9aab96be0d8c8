// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/wayland_session.h"

#include <algorithm>
#include <cstdlib>

namespace tavo {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

SessionEnvironment SessionEnvironment::fromProcess() {
  return {variable("WAYLAND_DISPLAY"), variable("XDG_SESSION_TYPE"), variable("SWAYSOCK"),
          variable("XDG_CURRENT_DESKTOP")};
}

DesktopSession desktopSession(const SessionEnvironment& environment) {
  // The session type, where the login manager set one, outranks a Wayland display that a nested
  // compositor may have left in the environment of an X11 session.
  const bool wayland = environment.sessionType == "wayland" ||
                       (environment.sessionType != "x11" && !environment.waylandDisplay.empty());
  if (!wayland) return DesktopSession::X11;
  if (!environment.swaySocket.empty()) return DesktopSession::Sway;
  // The desktops name themselves in the desktop list ("KDE", "ubuntu:GNOME"); asking the bus who
  // owns the compositor's name would cost a round trip at every start.
  const std::string& list = environment.currentDesktop;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (list.compare(start, end - start, "KDE") == 0) return DesktopSession::KWin;
    if (list.compare(start, end - start, "GNOME") == 0) return DesktopSession::Gnome;
    start = end + 1;
  }
  return DesktopSession::OtherWayland;
}

std::string desktopName(const SessionEnvironment& environment) {
  // A list such as "ubuntu:GNOME" names the desktop last.
  const std::string& list = environment.currentDesktop;
  const auto colon = list.rfind(':');
  const std::string name = colon == std::string::npos ? list : list.substr(colon + 1);
  return name.empty() ? "this" : name;
}

}  // namespace tavo
