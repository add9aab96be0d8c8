#include "platform/linux/wayland/kwin/kwin_fake_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstring>

#include "fake-input-client-protocol.h"
#include "keystate-client-protocol.h"
#include "platform/linux/keys/stroke_keysym.h"

namespace tavo {

namespace {

// evdev codes of the modifier keys; KWin's keymaps put them where the keyboard has them.
constexpr std::uint32_t kLeftShift = 42;
constexpr std::uint32_t kLeftControl = 29;
constexpr std::uint32_t kLeftAlt = 56;
constexpr std::uint32_t kNumLock = 69;
constexpr std::uint32_t kCapsLock = 58;

struct ModifierKey {
  unsigned bit;
  std::uint32_t keycode;
};
constexpr ModifierKey kModifierKeys[] = {
    {kShift, kLeftShift}, {kCtrl, kLeftControl}, {kAlt, kLeftAlt}};

void ignoreEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void ignoreLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void ignoreKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void ignoreModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t) {}
void ignoreRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

}  // namespace

KWinFakeKeyboard::KWinFakeKeyboard(std::string displayName)
    : displayName_(std::move(displayName)) {}

KWinFakeKeyboard::~KWinFakeKeyboard() { disconnect(); }

void KWinFakeKeyboard::global(void* data, wl_registry* registry, std::uint32_t name,
                              const char* interface, std::uint32_t version) {
  auto* self = static_cast<KWinFakeKeyboard*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    // Keys came with the fourth version.
    self->fakeInput_ = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  } else if (std::strcmp(interface, org_kde_kwin_keystate_interface.name) == 0) {
    self->keystate_ = static_cast<org_kde_kwin_keystate*>(
        wl_registry_bind(registry, name, &org_kde_kwin_keystate_interface, 1));
  }
}

void KWinFakeKeyboard::keymapEvent(void* data, wl_keyboard*, std::uint32_t format, int fd,
                                   std::uint32_t size) {
  auto* self = static_cast<KWinFakeKeyboard*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      self->keymap_ = CompositorKeymap(
          std::string(static_cast<const char*>(map), strnlen(static_cast<const char*>(map), size)));
      ::munmap(map, size);
    }
  }
  ::close(fd);
}

void KWinFakeKeyboard::keystateEvent(void* data, org_kde_kwin_keystate*, std::uint32_t key,
                                     std::uint32_t state) {
  auto* self = static_cast<KWinFakeKeyboard*>(data);
  const bool locked = state != ORG_KDE_KWIN_KEYSTATE_STATE_UNLOCKED;
  if (key == ORG_KDE_KWIN_KEYSTATE_KEY_NUMLOCK) self->numLock_ = locked;
  if (key == ORG_KDE_KWIN_KEYSTATE_KEY_CAPSLOCK) self->capsLock_ = locked;
}

bool KWinFakeKeyboard::connect() {
  if (display_ && wl_display_get_error(display_) == 0) return fakeInput_ && keymap_.ok();
  disconnect();
  display_ = wl_display_connect(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display_) return false;
  static const wl_registry_listener registryListener = {&KWinFakeKeyboard::global,
                                                        &KWinFakeKeyboard::globalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // KWin leaves fake input out of the globals of a program it does not grant it.
  if (wl_display_roundtrip(display_) < 0 || !seat_ || !fakeInput_) return false;
  static const wl_keyboard_listener keyboardListener = {&KWinFakeKeyboard::keymapEvent,
                                                        ignoreEnter,
                                                        ignoreLeave,
                                                        ignoreKey,
                                                        ignoreModifiers,
                                                        ignoreRepeat};
  keyboard_ = wl_seat_get_keyboard(seat_);
  wl_keyboard_add_listener(keyboard_, &keyboardListener, this);
  if (keystate_) {
    static const org_kde_kwin_keystate_listener keystateListener = {
        &KWinFakeKeyboard::keystateEvent};
    org_kde_kwin_keystate_add_listener(keystate_, &keystateListener, this);
    org_kde_kwin_keystate_fetchStates(keystate_);
  }
  // KWin drops the keys of a device that has not said who it is.
  org_kde_kwin_fake_input_authenticate(fakeInput_, "Tavo",
                                       "types the station and player keys the user set up");
  return wl_display_roundtrip(display_) >= 0 && keymap_.ok();
}

void KWinFakeKeyboard::disconnect() {
  if (!display_) return;
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (keystate_) org_kde_kwin_keystate_destroy(keystate_);
  if (fakeInput_) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  display_ = nullptr;
  registry_ = nullptr;
  seat_ = nullptr;
  keyboard_ = nullptr;
  fakeInput_ = nullptr;
  keystate_ = nullptr;
  keymap_ = CompositorKeymap("");
  numLock_.reset();
  capsLock_.reset();
}

bool KWinFakeKeyboard::available() { return connect(); }

std::optional<bool> KWinFakeKeyboard::numLock() {
  if (!connect() || wl_display_roundtrip(display_) < 0) return std::nullopt;
  return numLock_;
}

std::optional<bool> KWinFakeKeyboard::capsLock() {
  if (!connect() || wl_display_roundtrip(display_) < 0) return std::nullopt;
  return capsLock_;
}

void KWinFakeKeyboard::key(std::uint32_t keycode, bool pressed) {
  org_kde_kwin_fake_input_keyboard_key(
      fakeInput_, keycode,
      pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void KWinFakeKeyboard::tap(std::uint32_t keycode) {
  key(keycode, true);
  key(keycode, false);
}

bool KWinFakeKeyboard::typePresses(const std::vector<Press>& presses) {
  // The round trip brings the keymap and the lock state the user may have changed meanwhile.
  if (!connect() || wl_display_roundtrip(display_) < 0) return false;
  std::vector<CompositorKeymap::Key> keys;
  for (const Press& press : presses) {
    const auto found = keymap_.keyOf(press.keysym);
    if (!found) return false;
    keys.push_back(*found);
  }
  // Found only where the keymap has one.
  const std::uint32_t altGr = keymap_.level3Key().value_or(0);
  // Without KWin's word on NumLock, a key that depends on it could come out as another key.
  const bool needsNumLock = std::any_of(keys.begin(), keys.end(), [](const auto& key) {
    return key.numLock != CompositorKeymap::NumLock::Any;
  });
  if (needsNumLock && !numLock_) return false;
  const bool numLockWas = numLock_.value_or(false);
  bool numLockIs = numLockWas;
  // The keymap gives a letter's key for Caps Lock off: the lock goes off for the letters.
  const bool capsLockWas = capsLock_.value_or(false);
  bool capsLockIs = capsLockWas;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const CompositorKeymap::Key& target = keys[i];
    if (target.numLock != CompositorKeymap::NumLock::Any &&
        (target.numLock == CompositorKeymap::NumLock::On) != numLockIs) {
      tap(kNumLock);
      numLockIs = !numLockIs;
    }
    if (capsLockIs && isCasedLetter(presses[i].keysym)) {
      tap(kCapsLock);
      capsLockIs = false;
    }
    const unsigned held = presses[i].modifiers | (target.shift ? unsigned{kShift} : 0u);
    if (target.level3) key(altGr, true);
    for (const ModifierKey& modifier : kModifierKeys)
      if (held & modifier.bit) key(modifier.keycode, true);
    tap(target.keycode);
    for (auto modifier = std::rbegin(kModifierKeys); modifier != std::rend(kModifierKeys);
         ++modifier)
      if (held & modifier->bit) key(modifier->keycode, false);
    if (target.level3) key(altGr, false);
  }
  if (numLockIs != numLockWas) tap(kNumLock);
  if (capsLockIs != capsLockWas) tap(kCapsLock);
  return wl_display_roundtrip(display_) >= 0;
}

std::string KWinFakeKeyboard::refusal() const {
  return "KWin's keyboard layout has no key for it, or KWin takes no keys from Tavo";
}

}  // namespace tavo
