// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tavo {

// What the session's environment says about the desktop, as the program found it at start.
struct SessionEnvironment {
  std::string waylandDisplay;  // $WAYLAND_DISPLAY
  std::string sessionType;     // $XDG_SESSION_TYPE
  std::string swaySocket;      // $SWAYSOCK
  std::string currentDesktop;  // $XDG_CURRENT_DESKTOP, e.g. "GNOME" or "ubuntu:GNOME"

  static SessionEnvironment fromProcess();
};

enum class DesktopSession {
  X11,           // windows and keys through the X server
  Sway,          // a Wayland compositor with sway's IPC
  KWin,          // KDE Plasma's compositor, with its scripting and fake input
  Gnome,         // GNOME Shell, reached through Tavo's extension of it where that is switched on
  OtherWayland,  // a Wayland compositor that lets no program find or type into others' windows
};

DesktopSession desktopSession(const SessionEnvironment& environment);

// The desktop as the user knows it, for messages: "GNOME", "KDE"; "this" when it is not named.
std::string desktopName(const SessionEnvironment& environment);

}  // namespace tavo
