// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/seat_keymap.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace tavo {

namespace {

// Holds a Wayland connection whose keyboard object exists just to receive keymap events. current()
// connects on demand: connect() binds a seat during one round trip and requests its keyboard, and
// the keymap then arrives through keymapEvent() during current()'s own round trip. The other
// keyboard events get empty handlers, because libwayland aborts on an event whose handler is null.
// A connection that has failed is torn down together with its keymap and opened again at the next
// call.
void ignoreEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void ignoreLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void ignoreKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void ignoreModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t) {}
void ignoreRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

}  // namespace

SeatKeymap::SeatKeymap(std::string displayName) : displayName_(std::move(displayName)) {}

SeatKeymap::~SeatKeymap() { disconnect(); }

void SeatKeymap::global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t) {
  auto* self = static_cast<SeatKeymap*>(data);
  // The first seat announced wins. At version 1 neither the seat nor its keyboard has a release
  // request, so disconnect() can use the plain destroy calls.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void SeatKeymap::keymapEvent(void* data, wl_keyboard*, std::uint32_t format, int fd,
                             std::uint32_t size) {
  auto* self = static_cast<SeatKeymap*>(data);
  // A mapping of zero bytes would fail, hence the size check. The descriptor belongs to the
  // receiver and is closed on every path, also for a format that is skipped.
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      // strnlen stops at the terminating NUL, or at `size` if there is none, so the copy stays
      // within the mapping.
      self->keymap_ = CompositorKeymap(
          std::string(static_cast<const char*>(map), strnlen(static_cast<const char*>(map), size)));
      ::munmap(map, size);
    }
  }
  ::close(fd);
}

bool SeatKeymap::connect() {
  if (display_ && wl_display_get_error(display_) == 0) return true;
  disconnect();
  display_ = wl_display_connect(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display_) return false;
  static const wl_registry_listener registryListener = {&SeatKeymap::global,
                                                        &SeatKeymap::globalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  if (wl_display_roundtrip(display_) < 0 || !seat_) return false;
  static const wl_keyboard_listener keyboardListener = {
      &SeatKeymap::keymapEvent, ignoreEnter, ignoreLeave, ignoreKey, ignoreModifiers, ignoreRepeat};
  keyboard_ = wl_seat_get_keyboard(seat_);
  wl_keyboard_add_listener(keyboard_, &keyboardListener, this);
  return true;
}

void SeatKeymap::disconnect() {
  if (!display_) return;
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  display_ = nullptr;
  registry_ = nullptr;
  seat_ = nullptr;
  keyboard_ = nullptr;
  // A keymap of the closed connection must not outlive it, or current() could return it after
  // reconnecting, before a new one has come.
  keymap_ = CompositorKeymap("");
}

// The result points to a member that a later call may replace or reset, so it should not be kept
// across calls.
const CompositorKeymap* SeatKeymap::current() {
  if (!connect() || wl_display_roundtrip(display_) < 0) return nullptr;
  return keymap_.ok() ? &keymap_ : nullptr;
}

}  // namespace tavo
