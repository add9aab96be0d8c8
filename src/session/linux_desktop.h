// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/linux/dbus/dbus_notifier.h"
#include "platform/linux/dbus/mpris_player.h"
#include "platform/linux/linux_system.h"
#include "platform/linux/process_launcher.h"
#include "platform/linux/sound/pulse_sound.h"
#include "platform/linux/sound/pulse_streams.h"
#include "platform/linux/x11/x11_shell.h"
#include "platform/linux/x11/x11_windows.h"
#include "platform/qt/qt_runtime.h"
#include "ui/qt_dialogs.h"

class QWidget;

namespace tavo {

// The real desktop services of a Linux session, chosen in one place.
class LinuxDesktop {
 public:
  // `wrapStreams`, when set, makes the playback streams the program drives from the real ones.
  explicit LinuxDesktop(
      Mixer& mixer,
      const std::function<std::unique_ptr<StreamVolume>(StreamVolume&)>& wrapStreams = {});
  ~LinuxDesktop();
  // The services that act on the main window learn it once it exists.
  void attachMainWindow(QWidget* window);

  Desktop& desktop() { return *desktop_; }

 private:
  QtRuntime runtime_;
  QtDialogs dialogs_;
  ProcessLauncher launcher_;
  X11Windows x11Windows_;  // the X server of the session, or the XWayland one this program runs on
  std::unique_ptr<Windows> windows_;
  X11Shell shell_;
  MprisPlayer player_;
  PulseSound sound_;
  PulseStreams streams_;
  std::unique_ptr<StreamVolume> wrappedStreams_;
  LinuxSystem system_;
  DBusNotifier notifier_{QDBusConnection::sessionBus()};
  std::unique_ptr<Desktop> desktop_;
};

}  // namespace tavo
