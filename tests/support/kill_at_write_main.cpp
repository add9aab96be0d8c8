// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fault build for the tests: it dies at the mixer or stream write its environment
// names, and shows the master control with the range TAVO_TEST_MASTER_MAXIMUM names, when it names
// one.
#include <cstdlib>
#include <memory>

#include "program.h"
#include "session/command_line.h"
#include "support/kill_at_write_mixer.h"
#include "support/kill_at_write_streams.h"
#include "support/odd_range_mixer.h"

int main(int argc, char** argv) {
  // The commands for the running Tavo, as the shipped program answers them.
  if (const std::optional<int> exitCode = tavo::runCommandLine(argc, argv, TAVO_VERSION))
    return *exitCode;
  const auto streams = [](tavo::StreamVolume& real) -> std::unique_ptr<tavo::StreamVolume> {
    return std::make_unique<tavo::test::KillAtWriteStreams>(
        real, std::getenv("TAVO_KILL_AT_STREAM_WRITE"), std::getenv("TAVO_TEST_FLYTV_ID"));
  };
  const auto mixer = [](tavo::Mixer& real) -> std::unique_ptr<tavo::Mixer> {
    // Outlives the program's mixers, and touches the real one only when they call it.
    static std::unique_ptr<tavo::Mixer> oddRange;
    tavo::Mixer* underneath = &real;
    if (const char* maximum = std::getenv("TAVO_TEST_MASTER_MAXIMUM")) {
      oddRange = std::make_unique<tavo::test::OddRangeMixer>(real, std::atoi(maximum));
      underneath = oddRange.get();
    }
    return std::make_unique<tavo::test::KillAtWriteMixer>(*underneath,
                                                          std::getenv("TAVO_KILL_AT_WRITE"));
  };
  return tavo::runProgram(argc, argv, mixer, streams);
}
