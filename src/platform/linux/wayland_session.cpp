#include "platform/linux/wayland_session.h"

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
  return environment.swaySocket.empty() ? DesktopSession::OtherWayland : DesktopSession::Sway;
}

std::string desktopName(const SessionEnvironment& environment) {
  // A list such as "ubuntu:GNOME" names the desktop last.
  const std::string& list = environment.currentDesktop;
  const auto colon = list.rfind(':');
  const std::string name = colon == std::string::npos ? list : list.substr(colon + 1);
  return name.empty() ? "this" : name;
}

}  // namespace tavo
