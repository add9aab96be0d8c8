// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/dbus/deadline_bus.h"
#include "platform/linux/wayland/compositor_windows.h"
#include "platform/linux/wayland/key_plan.h"

struct DBusMessage;

namespace tavo {

// Tavo's extension of GNOME Shell, over the session bus: the windows with their processes,
// activating one, the lock states, and typing key codes into the focused window while it is one
// of the processes named. The extension serves only the executables its settings name. Every call
// gives up at its deadline.
class GnomeShellKeys {
 public:
  using Clock = DeadlineBus::Clock;
  // The extension's name, as `gnome-extensions enable` takes it.
  static constexpr const char* kUuid = TAVO_GNOME_EXTENSION_UUID;

  // An empty address: the session bus.
  explicit GnomeShellKeys(std::string busAddress = {});

  // How the last call fared.
  enum class Answer {
    Answered,
    NotEnabled,  // the shell answered without the extension: not installed or not switched on
    Refused,     // the extension does not serve this program
    Silent,      // no shell answered by the deadline
  };
  Answer lastAnswer() const { return lastAnswer_; }

  // Nothing when the extension did not answer.
  std::optional<std::vector<CompositorWindow>> windows(Clock::time_point deadline);
  bool activate(const std::string& windowId, Clock::time_point deadline);
  struct Locks {
    bool numLock, capsLock;
  };
  std::optional<Locks> locks(Clock::time_point deadline);
  // The number of strokes typed: fewer than all when the focus left the processes' windows.
  std::optional<std::uint32_t> type(const std::vector<int>& processes,
                                    const std::vector<KeyStrokeEvents>& strokes,
                                    Clock::time_point deadline);
  // Calls `seen` with the windows now and after each change of the focus or of the windows, until
  // it returns true or the deadline has passed; false when the extension did not answer.
  bool watchChanges(Clock::time_point deadline,
                    const std::function<bool(const std::vector<CompositorWindow>&)>& seen);

  // The windows in a reply to Windows; nothing when it is not one.
  static std::optional<std::vector<CompositorWindow>> parseWindows(DBusMessage* reply);

 private:
  DBusMessage* call(DBusMessage* message, Clock::time_point deadline);

  DeadlineBus bus_;
  std::string shell_;  // the shell's unique name on the bus, the only sender of changes taken
  Answer lastAnswer_ = Answer::Silent;
};

}  // namespace tavo
