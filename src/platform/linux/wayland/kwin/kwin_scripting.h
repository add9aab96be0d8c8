// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/dbus/deadline_bus.h"

struct DBusMessage;

namespace tavo {

// A window KWin manages, as a script of ours reports it.
struct KWinWindow {
  int pid = 0;
  bool active = false;          // KWin's active window, the one that has the keyboard focus
  unsigned long x11Window = 0;  // an X11 window, shown through XWayland; 0 for a Wayland one
  std::string id;               // KWin's internal id
  bool operator==(const KWinWindow&) const = default;
};

// The windows in a report of the script, one line each after the line `token`: pid, active (0 or
// 1), X11 window (0: none), id. Nothing when the report is not the answer to `token` or is
// malformed.
std::optional<std::vector<KWinWindow>> parseWindowReport(const std::string& report,
                                                         const std::string& token);

// Whether `id` may be written into a script: KWin's ids are braced UUIDs.
bool isPlainWindowId(const std::string& id);

// KWin's scripting over D-Bus: each question loads a small script of ours into KWin, which lists
// the windows and calls this connection back with them. Every call gives up at its deadline,
// whatever KWin does. The connection is one of its own, read only inside these calls, so that an
// answer needs no event loop.
class KWinScripting {
 public:
  using Clock = DeadlineBus::Clock;
  // An empty address: the session bus.
  explicit KWinScripting(std::string busAddress = {});
  ~KWinScripting();
  KWinScripting(const KWinScripting&) = delete;
  KWinScripting& operator=(const KWinScripting&) = delete;

  // The windows, after making the window `activateId` (when not empty) the active one; nothing
  // when KWin did not answer by the deadline.
  std::optional<std::vector<KWinWindow>> windows(Clock::time_point deadline,
                                                 const std::string& activateId = {});
  // Calls `seen` with the windows now and after each change of the active window, until it
  // returns true or the deadline has passed; false when KWin did not answer.
  bool watchActivations(Clock::time_point deadline,
                        const std::function<bool(const std::vector<KWinWindow>&)>& seen);

 private:
  bool connect();
  // Loads and runs the script; the plugin name it was loaded under, empty when it was not.
  std::string start(const std::string& token, const std::string& activateId, bool watch,
                    Clock::time_point deadline);
  // Unloads the script, waiting for KWin's answer until the deadline.
  bool unload(const std::string& plugin, Clock::time_point deadline);
  // Unloads it now if KWin answers by the deadline, else before the next script is loaded.
  void unloadLater(const std::string& plugin, Clock::time_point deadline);
  // The next report with `token`, or nothing at the deadline.
  std::optional<std::vector<KWinWindow>> nextReport(const std::string& token,
                                                    Clock::time_point deadline);

  DeadlineBus bus_;
  std::string kwin_;  // KWin's unique name on the bus, the only sender of reports taken
  std::string folder_;
  std::vector<std::string> unloading_;  // scripts that KWin has not yet said it unloaded
  std::uint64_t serial_ = 0;
};

}  // namespace tavo
