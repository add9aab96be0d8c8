// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// A window of the compositor's tree, as far as finding, focusing and typing need it.
struct SwayView {
  std::int64_t conId = 0;
  int pid = 0;                  // 0 when the compositor does not know it
  bool xwayland = false;        // an X11 window through XWayland, not a native Wayland one
  unsigned long x11Window = 0;  // the X11 window id of an XWayland view
  bool focused = false;
};

// The compositor's IPC socket in the i3 wire format: "i3-ipc", payload length and message type
// as 32-bit numbers of this machine's byte order, then the JSON payload. One connection per
// request keeps no state that a restarted compositor could leave stale.
class SwayIpc {
 public:
  // A reply that says it is longer is refused unread: the tree of a desktop with thousands of
  // windows is a few megabytes.
  static constexpr std::uint32_t kMaxReplyBytes = 64 * 1024 * 1024;

  explicit SwayIpc(std::string socketPath) : socketPath_(std::move(socketPath)) {}

  // Every view of the tree, tiled and floating, in tree order; nothing when the socket does not
  // answer.
  std::optional<std::vector<SwayView>> views() const;
  // Runs a command such as "[con_id=5] focus"; true when the compositor reports success.
  bool command(const std::string& command) const;

  // The views in a get_tree reply; nothing when it does not parse.
  static std::optional<std::vector<SwayView>> parseTree(const std::string& json);

  const std::string& socketPath() const { return socketPath_; }

 private:
  std::optional<std::string> request(std::uint32_t type, const std::string& payload) const;
  std::string socketPath_;
};

// A subscription to the compositor's window events (focus changes, new and closed windows), so
// that a wait for one needs no polling.
class SwayWindowEvents {
 public:
  explicit SwayWindowEvents(const std::string& socketPath);
  ~SwayWindowEvents();
  SwayWindowEvents(const SwayWindowEvents&) = delete;
  SwayWindowEvents& operator=(const SwayWindowEvents&) = delete;

  bool ok() const { return fd_ >= 0; }
  struct Event {
    std::string change;  // "focus", "new", "close", ...
    int pid = 0;         // the window's process; 0 when the compositor does not know it
  };
  // The next event, within `ms`; nothing when none came or the compositor has gone.
  std::optional<Event> next(int ms);
  // Blocks until an event arrives or `ms` have passed; true when one arrived.
  bool wait(int ms) { return next(ms).has_value(); }

 private:
  int fd_ = -1;
};

}  // namespace tavo
