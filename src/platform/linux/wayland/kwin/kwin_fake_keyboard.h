// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/wayland/native_keyboard.h"
#include "platform/linux/wayland/seat_keymap.h"
#include "platform/send_keys.h"

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;
struct org_kde_kwin_keystate;

namespace tavo {

// Keys through KWin's fake input: KWin takes key codes only and applies its own keymap and lock
// state to them, as to the user's keyboard, so each key is looked up in the keymap KWin gives its
// clients, and NumLock is switched for keypad keys and put back as it was. KWin offers fake input
// only to a program whose installed desktop file asks for it. Each call returns once KWin has
// handled every key (a round trip), so the keys have reached the focused program's connection.
class KWinFakeKeyboard : public NativeKeyboard {
 public:
  // An empty name: $WAYLAND_DISPLAY. An absolute path names the socket itself. The connection
  // opens at the first use and again after the compositor dropped it.
  explicit KWinFakeKeyboard(std::string displayName = {});
  ~KWinFakeKeyboard() override;
  KWinFakeKeyboard(const KWinFakeKeyboard&) = delete;
  KWinFakeKeyboard& operator=(const KWinFakeKeyboard&) = delete;

  // Whether KWin takes keys from this program.
  bool available() override;
  bool typePresses(const std::vector<Press>& presses) override;
  // KWin's NumLock state as it last told it; nothing before it has.
  std::optional<bool> numLock();
  // The same for Caps Lock.
  std::optional<bool> capsLock();

 private:
  std::string refusal() const override;
  bool connect();
  void disconnect();
  void key(std::uint32_t keycode, bool pressed);

  static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void globalRemove(void*, wl_registry*, std::uint32_t) {}
  static void keystateEvent(void* data, org_kde_kwin_keystate*, std::uint32_t key,
                            std::uint32_t state);

  std::string displayName_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  org_kde_kwin_fake_input* fakeInput_ = nullptr;
  org_kde_kwin_keystate* keystate_ = nullptr;
  SeatKeymap keymap_;
  std::optional<bool> numLock_;
  std::optional<bool> capsLock_;
};

}  // namespace tavo
