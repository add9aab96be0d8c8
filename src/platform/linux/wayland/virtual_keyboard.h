// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/wayland/native_keyboard.h"
#include "platform/linux/wayland/virtual_keyboard_keymap.h"
#include "platform/send_keys.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace tavo {

// A virtual keyboard on a Wayland compositor that offers zwp_virtual_keyboard_manager_v1: its
// keys go to the window the compositor has focused, as the user's own keyboard's would. Each call
// returns once the compositor has handled every key (a round trip), so the keys have reached the
// focused program's connection.
class VirtualKeyboard : public NativeKeyboard {
 public:
  // An empty name: $WAYLAND_DISPLAY. An absolute path names the socket itself. The connection
  // opens at the first use and again after the compositor dropped it.
  explicit VirtualKeyboard(std::string displayName = {});
  ~VirtualKeyboard() override;
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // Whether the compositor takes keys from this program.
  bool available() override;
  bool typePresses(const std::vector<Press>& presses) override;

 private:
  std::string refusal() const override;
  bool connect();
  void disconnect();
  bool uploadKeymap();
  void key(std::uint32_t keycode, bool pressed);
  void setModifiers(std::uint32_t mask);
  std::uint32_t now() const;

  static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void globalRemove(void*, wl_registry*, std::uint32_t) {}

  std::string displayName_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  VirtualKeyboardKeymap keymap_;
};

}  // namespace tavo
