// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstring>
#include <ctime>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace tavo {

namespace {

// Types keysyms into the focused window through a virtual keyboard whose keymap this program
// supplies. typePresses() starts with connect(), which reuses a working connection or sets up
// registry, seat, manager, keyboard and keymap in that order, as the keyboard needs a keymap
// before its first key. When presses need keysyms the keymap lacks, it is extended and uploaded
// again before anything is typed. A table ties each send-keys modifier bit to the key to press and
// the mask to report.
struct ModifierKey {
  unsigned bit;
  std::uint32_t keysym;
  std::uint32_t mask;
};
constexpr ModifierKey kModifierKeys[] = {
    {kShift, XKB_KEY_Shift_L, VirtualKeyboardKeymap::kShiftMask},
    {kCtrl, XKB_KEY_Control_L, VirtualKeyboardKeymap::kControlMask},
    {kAlt, XKB_KEY_Alt_L, VirtualKeyboardKeymap::kAltMask},
};

}  // namespace

VirtualKeyboard::VirtualKeyboard(std::string displayName) : displayName_(std::move(displayName)) {}

VirtualKeyboard::~VirtualKeyboard() { disconnect(); }

void VirtualKeyboard::global(void* data, wl_registry* registry, std::uint32_t name,
                             const char* interface, std::uint32_t) {
  auto* self = static_cast<VirtualKeyboard*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    self->manager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}

bool VirtualKeyboard::connect() {
  // A live connection on which no keyboard could be created is kept and goes on answering false,
  // instead of being reopened at each call.
  if (display_ && wl_display_get_error(display_) == 0) return keyboard_ != nullptr;
  disconnect();
  display_ = wl_display_connect(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display_) return false;
  static const wl_registry_listener listener = {&VirtualKeyboard::global,
                                                &VirtualKeyboard::globalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  // The round trip lets global() run for the interfaces the compositor announces; creating the
  // keyboard needs both the seat and the manager.
  if (wl_display_roundtrip(display_) < 0 || !seat_ || !manager_) return false;
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, seat_);
  if (!uploadKeymap()) return false;
  // A compositor that refuses virtual keyboards says so with a protocol error.
  return wl_display_roundtrip(display_) >= 0;
}

// Objects go before the display they belong to, and the flush sends their destroy requests while
// the socket is still open. Clearing the pointers lets global() bind a seat again on the next
// connection.
void VirtualKeyboard::disconnect() {
  if (!display_) return;
  if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
  if (manager_) zwp_virtual_keyboard_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  display_ = nullptr;
  registry_ = nullptr;
  seat_ = nullptr;
  manager_ = nullptr;
  keyboard_ = nullptr;
}

bool VirtualKeyboard::uploadKeymap() {
  // The keymap goes over as a file, NUL-terminated as wl_keyboard keymaps are.
  const std::string text = keymap_.text();
  const int fd = memfd_create("tavo-keymap", MFD_CLOEXEC);
  if (fd < 0) return false;
  // A short write counts as failure, because the size sent along must match what the compositor
  // can map, the NUL included.
  const bool written =
      ::write(fd, text.c_str(), text.size() + 1) == static_cast<ssize_t>(text.size() + 1);
  if (written)
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(text.size() + 1));
  ::close(fd);  // the request carries a copy of it
  return written;
}

bool VirtualKeyboard::available() { return connect(); }

std::uint32_t VirtualKeyboard::now() const {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Milliseconds, so 12 s and 345000000 ns give 12345. The cast wraps around after about 49.7
  // days.
  return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

void VirtualKeyboard::key(std::uint32_t keycode, bool pressed) {
  zwp_virtual_keyboard_v1_key(
      keyboard_, now(), keycode,
      pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboard::setModifiers(std::uint32_t mask) {
  // Only the held modifiers are set; latched, locked and layout group stay 0.
  zwp_virtual_keyboard_v1_modifiers(keyboard_, mask, 0, 0, 0);
}

bool VirtualKeyboard::typePresses(const std::vector<Press>& presses) {
  if (!connect()) return false;
  std::vector<std::uint32_t> keysyms;
  for (const Press& press : presses) keysyms.push_back(press.keysym);
  // include() returns true when the keymap has changed; the compositor must have the new one
  // before a key code from it is sent.
  if (keymap_.include(keysyms) && !uploadKeymap()) return false;
  // Checked for all presses before the first key, since keys already sent cannot be taken back.
  for (const Press& press : presses)
    if (!keymap_.keyOf(press.keysym)) return false;
  for (const Press& press : presses) {
    const VirtualKeyboardKeymap::Key target = *keymap_.keyOf(press.keysym);
    // For 'A' with kCtrl, keyOf() gives the key of 'a' with shift set, so Shift and Control go
    // down, the mask holds both, 'a' is pressed and released, then Control and Shift go up.
    const unsigned held = press.modifiers | (target.shift ? unsigned{kShift} : 0u);
    std::uint32_t mask = 0;
    for (const ModifierKey& modifier : kModifierKeys) {
      if (!(held & modifier.bit)) continue;
      // The modifier keysyms belong to the permanent part of the keymap, so this lookup has a
      // result.
      key(keymap_.keyOf(modifier.keysym)->keycode, true);
      mask |= modifier.mask;
    }
    // The compositor takes the modifier state from this request, not from the keys above.
    if (mask) setModifiers(mask);
    key(target.keycode, true);
    key(target.keycode, false);
    for (auto modifier = std::rbegin(kModifierKeys); modifier != std::rend(kModifierKeys);
         ++modifier)
      if (held & modifier->bit) key(keymap_.keyOf(modifier->keysym)->keycode, false);
    // Cleared after each press, so that the next one does not inherit these modifiers.
    if (mask) setModifiers(0);
  }
  // Sends what is still queued and waits until the compositor has handled it; a lost connection or
  // a protocol error gives false.
  return wl_display_roundtrip(display_) >= 0;
}

std::string VirtualKeyboard::refusal() const { return "the compositor takes no keys from Tavo"; }

}  // namespace tavo
