// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/linux/wayland/compositor_keymap.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;

namespace tavo {

// The keymap a compositor applies to the key codes of its seat, as its wl_keyboard gives it to
// every client, on a connection of its own.
class SeatKeymap {
 public:
  // An empty name: $WAYLAND_DISPLAY. An absolute path names the socket itself. The connection
  // opens at the first use and again after the compositor dropped it.
  explicit SeatKeymap(std::string displayName = {});
  ~SeatKeymap();
  SeatKeymap(const SeatKeymap&) = delete;
  SeatKeymap& operator=(const SeatKeymap&) = delete;

  // The keymap now: a round trip brings the one the user may have switched to meanwhile. Nothing
  // when the compositor cannot be reached or has a seat without a keyboard.
  const CompositorKeymap* current();

 private:
  bool connect();
  void disconnect();

  static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void globalRemove(void*, wl_registry*, std::uint32_t) {}
  static void keymapEvent(void* data, wl_keyboard*, std::uint32_t format, int fd,
                          std::uint32_t size);

  std::string displayName_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  CompositorKeymap keymap_{""};
};

}  // namespace tavo
