// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How fast activation and keys reach a native Wayland program on sway: the sway backend focuses a
// key recorder of the tests (wayland_key_recorder) started through the program's launcher, and
// types keypad keys into it one call at a time. Measures, per run: the time from the focus request
// until waitForFocus answers Focused; the time a key press call takes to return (it returns once
// the compositor has handled the key); and the delay from the key's request to its receipt by the
// recorder, both on the machine's monotonic clock.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/process_launcher.h"
#include "platform/linux/wayland/sway/sway_windows.h"
#include "platform/linux/x11/x11_windows.h"
#include "support/wayland_recorder.h"
#include "test_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void print(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("  %-38s median %6.2f ms, 95th %6.2f ms, worst %6.2f ms (%zu)\n", what,
              values[values.size() / 2], values[values.size() * 95 / 100], values.back(),
              values.size());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* socket = std::getenv("TAVO_TEST_SWAYSOCK");
  const char* display = std::getenv("TAVO_TEST_WAYLAND_DISPLAY");
  if (!socket || !display) {
    std::fprintf(stderr, "sway_key_timing_bench: no headless sway\n");
    return 1;
  }
  ::setenv("WAYLAND_DISPLAY", display, 1);
  tavo::TestFolder folder;
  tavo::ProcessLauncher launcher;
  tavo::X11Windows xwayland(":97");
  tavo::SwayWindows windows(socket, display, xwayland);

  tavo::test::WaylandRecorder target(launcher, folder.path(), "target");
  tavo::test::WaylandRecorder other(launcher, folder.path(), "other");
  if (!target.pid || !other.pid) {
    std::fprintf(stderr, "sway_key_timing_bench: the key recorders did not show their windows\n");
    return 1;
  }
  constexpr int kRounds = 20, kKeys = 10;
  std::vector<double> focus, call;
  for (int round = 0; round < kRounds; ++round) {
    windows.activate(other.taskId);
    if (windows.waitForFocus(other.taskId, 1000) != tavo::KeyTarget::Focused) return 1;
    const auto asked = Clock::now();
    windows.activate(target.taskId);
    if (windows.waitForFocus(target.taskId, 1000) != tavo::KeyTarget::Focused) return 1;
    focus.push_back(ms(Clock::now() - asked));
    for (int k = 0; k < kKeys; ++k) {
      const auto start = Clock::now();
      windows.keyPress(96 + k);
      call.push_back(ms(Clock::now() - start));
    }
  }
  const std::size_t sent = kRounds * kKeys;
  tavo::test::waitUntil([&] { return target.keys().size() >= sent; });
  const std::vector<tavo::test::WaylandKey> keys = target.keys();
  if (keys.size() != sent || !other.keys().empty()) {
    std::fprintf(stderr, "sway_key_timing_bench: %zu keys arrived of %zu, %zu elsewhere\n",
                 keys.size(), sent, other.keys().size());
    return 1;
  }
  std::vector<double> delivery;
  for (const tavo::test::WaylandKey& key : keys)
    delivery.push_back(static_cast<double>(key.received - key.time));
  std::printf("Activation and keys on sway (%d rounds of a focus change and %d keypad keys)\n",
              kRounds, kKeys);
  print("focus request to Focused", focus);
  print("key press call, until handled", call);
  print("key request to receipt (1 ms clock)", delivery);
  return 0;
}
