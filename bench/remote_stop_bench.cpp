// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long a `tavo --stop` takes to bring the volume back during an ad-break dim: from just before
// the command line starts to the sink reading the level from before the dim. The dim handles
// events once a second, so a click of STOP takes effect within a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "program/program_rig.h"

int main(int argc, char** argv) {
  int runs = 15;
  std::string binary;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 < argc && arg == "--runs")
      runs = std::atoi(argv[++i]);
    else
      binary = arg;
  }
  if (binary.empty() || runs < 1) {
    std::fprintf(stderr, "usage: remote_stop_bench [--runs N] PROGRAM\n");
    return 2;
  }
  tavo::test::ProgramRig tavo(binary);
  if (const auto problem = tavo.problem()) {
    std::fprintf(stderr, "remote_stop_bench: %s\n", problem->c_str());
    return 1;
  }
  tavo.settings("5", "5");
  if (!tavo.start()) return 1;
  std::mt19937 random(7);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    tavo.tavo("--dim");
    if (!tavo::test::waitUntil([] { return tavo::test::sinkPercent() == 5; })) return 1;
    // Anywhere in the dim's second between two passes.
    std::this_thread::sleep_for(
        std::chrono::duration<double>(std::uniform_real_distribution<double>(0.2, 1.2)(random)));
    const auto began = std::chrono::steady_clock::now();
    tavo.tavo("--stop");
    if (!tavo::test::waitUntil([] { return tavo::test::sinkPercent() == 40; },
                               std::chrono::seconds(5)))
      return 1;
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    tavo::test::waitUntil(
        [&] { return tavo.tavo("--status").output.rfind("dim AD vol: off", 0) == 0; });
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("Remote STOP during a dim, %d runs: volume back after\n", runs);
  std::printf("  min %.2f s, median %.2f s, max %.2f s\n", seconds.front(),
              seconds[seconds.size() / 2], seconds.back());
  return 0;
}
