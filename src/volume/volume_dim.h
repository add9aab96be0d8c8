// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tavo {

class Module1;
class Module2;
class Notifier;
class ProgramStreams;

// What a dim turns down: the master volume, or, when the user chose so in Setup, only the streams
// of the programs the program starts and drives. Each hold decides once, as it begins.
class VolumeDim {
 public:
  // `programsOnly` is the Setup choice: nonzero for the programs' streams.
  VolumeDim(Module2& module2, ProgramStreams& streams, Module1& module1,
            const std::int16_t& programsOnly, Notifier& notifier)
      : module2_(module2),
        streams_(streams),
        module1_(module1),
        programsOnly_(programsOnly),
        notifier_(notifier) {}

  // For a hold that begins: whether it holds the programs' streams rather than the master. When
  // the streams were chosen but no sound server tells them apart, says so once and answers false.
  bool holdsStreams();
  // Takes the programs' streams from `current` to `target`, each a percent of their own volume,
  // passing through 2 % with a one-second wait when either side is 0, as the master's ramp does.
  void rampStreams(int target, int current);
  ProgramStreams& streams() { return streams_; }
  Module2& master() { return module2_; }

  static constexpr const char* kNoStreams =
      "This desktop's sound server does not tell programs apart, so the dim lowers the master "
      "volume.";

 private:
  Module2& module2_;
  ProgramStreams& streams_;
  Module1& module1_;
  const std::int16_t& programsOnly_;
  Notifier& notifier_;
  bool toldNoStreams_ = false;
};

}  // namespace tavo
