// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A native Wayland target program for the sway tests: one window that writes each key it
// receives to a file.
//   wayland_key_recorder OUT
// OUT gets "window <pid>" once the window is shown, "focus in" and "focus out" as the keyboard
// focus comes and goes, and "key <keysym name> <event time> <received>" per key press: the keysym
// read with the keymap and modifiers the compositor sent, as a program reads its keys, the event's
// milliseconds and those of the monotonic clock when the key was read. On SIGUSR1 it makes a round
// trip to the compositor and then writes "marker": every event the compositor had sent it before
// the signal came is written down above that line.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "xdg-shell-client-protocol.h"

namespace {

struct Recorder {
  std::FILE* out = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wmBase = nullptr;
  wl_surface* surface = nullptr;
  wl_buffer* buffer = nullptr;
  wl_keyboard* keyboard = nullptr;
  bool configured = false;
  xkb_context* xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;

  void line(const char* text) {
    std::fprintf(out, "%s\n", text);
    std::fflush(out);
  }
};

void keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
  auto* r = static_cast<Recorder*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      xkb_keymap* next =
          xkb_keymap_new_from_string(r->xkb, static_cast<const char*>(text),
                                     XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      munmap(text, size);
      if (next) {
        if (r->state) xkb_state_unref(r->state);
        if (r->keymap) xkb_keymap_unref(r->keymap);
        r->keymap = next;
        r->state = xkb_state_new(next);
      }
    }
  }
  close(fd);
}

void enter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
  static_cast<Recorder*>(data)->line("focus in");
}

void leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  static_cast<Recorder*>(data)->line("focus out");
}

void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t keycode,
         std::uint32_t pressed) {
  auto* r = static_cast<Recorder*>(data);
  if (pressed != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  char name[64] = "?";
  if (r->state)
    xkb_keysym_get_name(xkb_state_key_get_one_sym(r->state, keycode + 8), name, sizeof name);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(r->out, "key %s %u %ld\n", name, time, now.tv_sec * 1000L + now.tv_nsec / 1000000);
  std::fflush(r->out);
}

void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
               std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  auto* r = static_cast<Recorder*>(data);
  if (r->state) xkb_state_update_mask(r->state, depressed, latched, locked, 0, 0, group);
}

void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener keyboardListener = {keymap, enter, leave, key, modifiers, repeatInfo};

// A keyboard asked for before the seat has one stays inert: wait until the seat says it has.
void capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* r = static_cast<Recorder*>(data);
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !r->keyboard) {
    r->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(r->keyboard, &keyboardListener, r);
  }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seatListener = {capabilities, seatName};

void frameDone(void* data, wl_callback* callback, std::uint32_t) {
  *static_cast<bool*>(data) = true;
  wl_callback_destroy(callback);
}
const wl_callback_listener frameListener = {frameDone};

void ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener wmBaseListener = {ping};

void configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* r = static_cast<Recorder*>(data);
  xdg_surface_ack_configure(surface, serial);
  wl_surface_attach(r->surface, r->buffer, 0, 0);
  wl_surface_damage(r->surface, 0, 0, 320, 200);
  wl_surface_commit(r->surface);
  r->configured = true;
}
const xdg_surface_listener surfaceListener = {configure};

void topConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void topClose(void*, xdg_toplevel*) {}
void topBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void topCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener = {topConfigure, topClose, topBounds, topCapabilities};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto* r = static_cast<Recorder*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    r->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0)
    r->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !r->seat)
    r->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 2));
  else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
    r->wmBase =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {global, globalRemove};

// A plain white buffer of the window's size.
wl_buffer* whiteBuffer(wl_shm* shm, int width, int height) {
  const int stride = width * 4, size = stride * height;
  const int fd = memfd_create("recorder", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  std::memset(pixels, 0xff, size);
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // Holds no pipe of whoever started it: a test runner waits for its pipes to close.
  std::freopen("/dev/null", "r", stdin);
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  sigset_t markerSignal;
  sigemptyset(&markerSignal);
  sigaddset(&markerSignal, SIGUSR1);
  sigprocmask(SIG_BLOCK, &markerSignal, nullptr);
  const int markers = signalfd(-1, &markerSignal, SFD_CLOEXEC);
  Recorder r;
  r.out = std::fopen(argv[1], "w");
  wl_display* display = wl_display_connect(nullptr);
  if (!r.out || !display || markers < 0) return 1;
  wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &r);
  wl_display_roundtrip(display);
  if (!r.compositor || !r.shm || !r.seat || !r.wmBase) return 1;
  xdg_wm_base_add_listener(r.wmBase, &wmBaseListener, &r);
  wl_seat_add_listener(r.seat, &seatListener, &r);

  r.buffer = whiteBuffer(r.shm, 320, 200);
  r.surface = wl_compositor_create_surface(r.compositor);
  xdg_surface* shell = xdg_wm_base_get_xdg_surface(r.wmBase, r.surface);
  xdg_surface_add_listener(shell, &surfaceListener, &r);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell);
  xdg_toplevel_add_listener(toplevel, &toplevelListener, &r);
  xdg_toplevel_set_title(toplevel, "key recorder");
  xdg_toplevel_set_app_id(toplevel, "key_recorder");
  wl_surface_commit(r.surface);
  while (!r.configured && wl_display_dispatch(display) >= 0) {
  }
  // Shown once the compositor has drawn it: only then has it also decided on the focus a new
  // window gets. A compositor that draws nothing is given a few seconds.
  bool drawn = false;
  wl_callback* frame = wl_surface_frame(r.surface);
  wl_callback_add_listener(frame, &frameListener, &drawn);
  wl_surface_commit(r.surface);
  wl_display_flush(display);
  timespec start{}, now{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!drawn) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long left =
        3000 - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    if (left <= 0 || poll(&connection, 1, static_cast<int>(left)) <= 0 ||
        wl_display_dispatch(display) < 0)
      break;
  }
  wl_display_roundtrip(display);
  std::fprintf(r.out, "window %d\n", static_cast<int>(getpid()));
  std::fflush(r.out);
  for (;;) {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd ready[2] = {{wl_display_get_fd(display), POLLIN, 0}, {markers, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      wl_display_cancel_read(display);
      continue;
    }
    if (ready[0].revents != 0) {
      if (wl_display_read_events(display) < 0) return 0;
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) return 0;
    if (ready[1].revents != 0) {
      signalfd_siginfo info;
      if (read(markers, &info, sizeof info) != sizeof info) continue;
      if (wl_display_roundtrip(display) < 0) return 0;
      r.line("marker");
    }
  }
}
