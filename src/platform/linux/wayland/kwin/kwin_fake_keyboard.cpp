// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/kwin/kwin_fake_keyboard.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstring>

#include "fake-input-client-protocol.h"
#include "keystate-client-protocol.h"
#include "platform/linux/wayland/key_plan.h"

namespace tavo {

// Types presses into KWin over a Wayland connection of its own, which connect() opens on demand
// and each public call checks first. Opening it collects the fake input and keystate globals, asks
// for the lock states and authenticates. typePresses() then refreshes those states, has planKeys()
// turn the presses into key codes by the keymap of keymap_, and sends them. The static callbacks
// fill the members only while a round trip dispatches events, so a state is as fresh as the last
// round trip.
KWinFakeKeyboard::KWinFakeKeyboard(std::string displayName)
    : displayName_(displayName), keymap_(std::move(displayName)) {}

KWinFakeKeyboard::~KWinFakeKeyboard() { disconnect(); }

// Runs inside the first round trip of connect(), once for each global announced; those it does not
// know are passed over.
void KWinFakeKeyboard::global(void* data, wl_registry* registry, std::uint32_t name,
                              const char* interface, std::uint32_t version) {
  auto* self = static_cast<KWinFakeKeyboard*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    // Keys came with the fourth version.
    self->fakeInput_ = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  } else if (std::strcmp(interface, org_kde_kwin_keystate_interface.name) == 0) {
    self->keystate_ = static_cast<org_kde_kwin_keystate*>(
        wl_registry_bind(registry, name, &org_kde_kwin_keystate_interface, 1));
  }
}

void KWinFakeKeyboard::keystateEvent(void* data, org_kde_kwin_keystate*, std::uint32_t key,
                                     std::uint32_t state) {
  auto* self = static_cast<KWinFakeKeyboard*>(data);
  // Whatever is not plainly unlocked counts as locked.
  const bool locked = state != ORG_KDE_KWIN_KEYSTATE_STATE_UNLOCKED;
  if (key == ORG_KDE_KWIN_KEYSTATE_KEY_NUMLOCK) self->numLock_ = locked;
  if (key == ORG_KDE_KWIN_KEYSTATE_KEY_CAPSLOCK) self->capsLock_ = locked;
}

bool KWinFakeKeyboard::connect() {
  // A live connection is kept even when it lacks fake input; the answer is then false without
  // connecting again.
  if (display_ && wl_display_get_error(display_) == 0) return fakeInput_ != nullptr;
  // Clears away a connection that has failed, with its proxies and lock states, before a new one
  // is opened.
  disconnect();
  display_ = wl_display_connect(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display_) return false;
  // Static because libwayland keeps the pointer to a listener rather than a copy, so it must
  // outlive this call.
  static const wl_registry_listener registryListener = {&KWinFakeKeyboard::global,
                                                        &KWinFakeKeyboard::globalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // KWin leaves fake input out of the globals of a program it does not grant it.
  if (wl_display_roundtrip(display_) < 0 || !fakeInput_) return false;
  // Without this global both lock states stay unknown: planKeys() then refuses keys that need
  // NumLock and takes Caps Lock as off.
  if (keystate_) {
    static const org_kde_kwin_keystate_listener keystateListener = {
        &KWinFakeKeyboard::keystateEvent};
    // The listener is in place before the request, and the round trip at the end brings the
    // answers to it.
    org_kde_kwin_keystate_add_listener(keystate_, &keystateListener, this);
    org_kde_kwin_keystate_fetchStates(keystate_);
  }
  // KWin drops the keys of a device that has not said who it is.
  org_kde_kwin_fake_input_authenticate(fakeInput_, "Tavo",
                                       "types the station and player keys the user set up");
  return wl_display_roundtrip(display_) >= 0;
}

void KWinFakeKeyboard::disconnect() {
  if (!display_) return;
  // Proxies must go before the connection they belong to; the flush then sends out their last
  // requests.
  if (keystate_) org_kde_kwin_keystate_destroy(keystate_);
  if (fakeInput_) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  display_ = nullptr;
  registry_ = nullptr;
  fakeInput_ = nullptr;
  keystate_ = nullptr;
  // A state told over the old connection says nothing about the next one.
  numLock_.reset();
  capsLock_.reset();
}

// The keymap is looked for only once KWin has granted fake input.
bool KWinFakeKeyboard::available() { return connect() && keymap_.current(); }

std::optional<bool> KWinFakeKeyboard::numLock() {
  if (!connect() || wl_display_roundtrip(display_) < 0) return std::nullopt;
  return numLock_;
}

std::optional<bool> KWinFakeKeyboard::capsLock() {
  if (!connect() || wl_display_roundtrip(display_) < 0) return std::nullopt;
  return capsLock_;
}

// Needs fakeInput_, so connect() must have succeeded first. The request is only queued here; the
// round trip after the last key sends what is left.
void KWinFakeKeyboard::key(std::uint32_t keycode, bool pressed) {
  org_kde_kwin_fake_input_keyboard_key(
      fakeInput_, keycode,
      pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

bool KWinFakeKeyboard::typePresses(const std::vector<Press>& presses) {
  // The round trips bring the keymap and the lock state the user may have changed meanwhile.
  if (!connect() || wl_display_roundtrip(display_) < 0) return false;
  const CompositorKeymap* keymap = keymap_.current();
  if (!keymap) return false;
  // The whole plan stands before the first key goes out, so a press without a key types nothing at
  // all.
  const auto strokes = planKeys(*keymap, presses, numLock_, capsLock_);
  if (!strokes) return false;
  for (const KeyStrokeEvents& stroke : *strokes)
    for (const KeyEvent& event : stroke) key(event.keycode, event.pressed);
  // False here means that the connection failed, possibly after some of the keys were handled.
  return wl_display_roundtrip(display_) >= 0;
}

std::string KWinFakeKeyboard::refusal() const {
  return "KWin's keyboard layout has no key for it, or KWin takes no keys from Tavo";
}

}  // namespace tavo
