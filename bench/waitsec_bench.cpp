// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Processor time of the cancellable wait on the real Qt runtime, next to a loop that pumps events
// for the same time without ever blocking.
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <cstdio>
#include <functional>

#include "platform/fake/fake_desktop.h"
#include "platform/qt/qt_runtime.h"
#include "window/module1.h"
#include "window/shared_state.h"

namespace {

// Used both for the waitsec call and for the busy loop's deadline, so the two rows cover the same
// nominal time.
constexpr int kWaitSeconds = 3;

double clockSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Counts for the whole process how often a thread gave up the processor to wait; a loop that never
// blocks adds hardly any.
long voluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

void measure(const char* name, const std::function<void()>& run) {
  const long switchesBefore = voluntarySwitches();
  const double wallBefore = clockSeconds(CLOCK_MONOTONIC);
  // Read last before the run and first after it, so the wall span encloses the processor span.
  // This clock adds up all threads, so the share can pass 100 %; 0.03 s of processor time in 3 s
  // of wall time prints as 1.0 %.
  const double cpuBefore = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  run();
  const double cpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
  const double wall = clockSeconds(CLOCK_MONOTONIC) - wallBefore;
  std::printf("  %-28s %9.3f %9.3f %11.1f %% %10ld\n", name, wall, cpu, cpu / wall * 100.0,
              voluntarySwitches() - switchesBefore);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavo::QtRuntime runtime;
  tavo::FakeSystem system;
  tavo::SharedState state;
  tavo::Module1 m1(runtime, system, state, [] { return false; });

  std::printf("Waiting %d s, processor time as a share of one core\n", kWaitSeconds);
  std::printf("  %-28s %9s %9s %13s %10s\n", "", "wall [s]", "cpu [s]", "share", "sleeps");
  measure("waitsec", [&] { m1.waitsec(kWaitSeconds); });
  measure("busy loop of processEvents", [] {
    // processEvents returns at once when nothing is pending, so this loop spins until the
    // deadline.
    const double end = clockSeconds(CLOCK_MONOTONIC) + kWaitSeconds;
    while (clockSeconds(CLOCK_MONOTONIC) < end) QCoreApplication::processEvents();
  });
  return 0;
}
