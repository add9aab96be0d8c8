// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Kills the shipped program at random instants of dims and dim cycles, starts it again and counts
// the rounds that left the speakers below the user's level. Each worker has a sound server, a bus
// and a folder of its own, so the workers run side by side.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "program/program_rig.h"

namespace {

using namespace std::chrono_literals;
using tavo::test::ProgramRig;

struct Scenario {
  const char* name;
  const char* dimMinutes;
  const char* level;
  double seconds;  // how long it lasts
  const char* command;
};

constexpr long kUser = 40;

// The kinds of hold the kills found: the end of a dim, its ramps through 2 %, the cycle.
const Scenario kScenarios[] = {
    {"dim to 5 for 3 s", "0.05", "5", 3.2, "--dim"},
    {"dim to 0 for 1 s", "0.02", "0", 3.2, "--dim"},
    {"dim cycle on", "1", "5", 1.5, "--toggle-dim"},
};

// Runs `rounds` rounds; the number that left the speakers dimmed, or -1 when the rig failed.
int soak(const std::string& binary, int rounds, unsigned seed) {
  ProgramRig tavo(binary);
  if (const auto problem = tavo.problem()) {
    std::fprintf(stderr, "restore_soak: %s\n", problem->c_str());
    return -1;
  }
  std::mt19937 random(seed);
  int dimmed = 0;
  for (int round = 0; round < rounds; ++round) {
    const Scenario& s = kScenarios[random() % std::size(kScenarios)];
    tavo.settings(s.dimMinutes, s.level);
    if (!tavo::test::setSinkPercent(kUser) || !tavo.start()) return -1;
    tavo.tavo(s.command);
    const double killAt = std::uniform_real_distribution<double>(0, s.seconds)(random);
    std::this_thread::sleep_for(std::chrono::duration<double>(killAt));
    tavo.killHard();
    // Switched on a minute's cycle and killed: a clean restart must still put the level back.
    if (!tavo.start()) return -1;
    const std::optional<long> after = tavo.killHardAndReadSink();
    if (after != kUser) {
      ++dimmed;
      std::fprintf(stderr, "  %s, killed at %.2f s: left at %ld %%\n", s.name, killAt,
                   after.value_or(-1));
    }
  }
  return dimmed;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 40, workers = 8;
  std::string binary;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 < argc && arg == "--rounds") {
      rounds = std::atoi(argv[++i]);
    } else if (i + 1 < argc && arg == "--workers") {
      workers = std::atoi(argv[++i]);
    } else {
      binary = arg;
    }
  }
  if (binary.empty() || rounds < 1 || workers < 1) {
    std::fprintf(stderr, "usage: restore_soak [--rounds N] [--workers W] PROGRAM\n");
    return 2;
  }
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      const int dimmed = soak(binary, rounds, 1000u + static_cast<unsigned>(w));
      [[maybe_unused]] const ssize_t n = ::write(fds[1], &dimmed, sizeof dimmed);
      ::_exit(0);
    }
    ::close(fds[1]);
    children.push_back(child);
    pipes.push_back(fds[0]);
  }
  int dimmed = 0, failed = 0;
  for (std::size_t w = 0; w < children.size(); ++w) {
    int result = -1;
    if (::read(pipes[w], &result, sizeof result) != sizeof result) result = -1;
    ::waitpid(children[w], nullptr, 0);
    if (result < 0)
      ++failed;
    else
      dimmed += result;
  }
  std::printf("Restore soak: %d rounds of a kill at a random instant (%d workers)\n",
              rounds * (workers - failed), workers - failed);
  std::printf("  left below the user's level after the next start: %d\n", dimmed);
  return failed == 0 ? 0 : 1;
}
