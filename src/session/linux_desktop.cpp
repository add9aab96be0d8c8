// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/linux_desktop.h"

#include "platform/linux/wayland/gnome/gnome_windows.h"
#include "platform/linux/wayland/kwin/kwin_windows.h"
#include "platform/linux/wayland/sway/sway_windows.h"
#include "platform/linux/wayland/wayland_limited_windows.h"
#include "platform/linux/wayland/wayland_session.h"
#include "ui/form_view.h"

namespace tavo {

namespace {

// Activation and keys the way this session's desktop lets them reach other programs.
std::unique_ptr<Windows> windowsOfSession(X11Windows& x11) {
  const SessionEnvironment environment = SessionEnvironment::fromProcess();
  switch (desktopSession(environment)) {
    case DesktopSession::Sway:
      return std::make_unique<SwayWindows>(environment.swaySocket, environment.waylandDisplay, x11);
    case DesktopSession::KWin:
      return std::make_unique<KWinWindows>(std::string(), environment.waylandDisplay, x11);
    case DesktopSession::Gnome:
      return std::make_unique<GnomeWindows>(std::string(), environment.waylandDisplay, x11);
    case DesktopSession::OtherWayland:
      return std::make_unique<WaylandLimitedWindows>(x11, desktopName(environment));
    case DesktopSession::X11:
      break;
  }
  // Null stands for X11: the constructor then hands out x11Windows_ itself, which exists in every
  // session because the Wayland variants are built on it too.
  return nullptr;
}

}  // namespace

// The initializers read x11Windows_ and streams_, so both must stay declared before windows_ and
// wrappedStreams_ in the class; members are built in declaration order, whatever order is written
// here. An empty `wrapStreams` leaves wrappedStreams_ null.
LinuxDesktop::LinuxDesktop(
    Mixer& mixer, const std::function<std::unique_ptr<StreamVolume>(StreamVolume&)>& wrapStreams)
    : windows_(windowsOfSession(x11Windows_)),
      wrappedStreams_(wrapStreams ? wrapStreams(streams_) : nullptr) {
  FormView::attachRuntime(runtime_);
  // From here on the program sees one choice of each: the session's own object where there is one,
  // otherwise the plain member.
  Windows& windows = windows_ ? *windows_ : x11Windows_;
  StreamVolume& streams = wrappedStreams_ ? *wrappedStreams_ : streams_;
  desktop_ =
      std::make_unique<Desktop>(Desktop{runtime_, dialogs_, launcher_, windows, shell_, player_,
                                        sound_, mixer, system_, notifier_, streams});
}

// Members go in reverse order of declaration: desktop_ first, then the services, with
// wrappedStreams_ before streams_ and windows_ before x11Windows_, so nothing outlives what it was
// built from.
LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::attachMainWindow(QWidget* window) {
  dialogs_.setMainWindow(window);
  shell_.setMainWindow(window);
}

}  // namespace tavo
