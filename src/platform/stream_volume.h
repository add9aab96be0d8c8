// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tavo {

// A stream's volume, one value per channel, in the sound server's own scale.
using ChannelVolumes = std::vector<std::uint32_t>;
// The value of a channel at the stream's full level, neither raised nor lowered.
constexpr std::uint32_t kStreamVolumeNorm = 65536;

// One playback stream of the sound server, and the process that plays it.
struct PlaybackStream {
  std::uint32_t id = 0;  // the server's number for the stream while the server runs
  std::int64_t pid = 0;  // the process that plays it; 0 when the server does not know
  // When that process started, in clock ticks since the boot: a later process of the same
  // number is another one. 0 when it cannot be told.
  std::uint64_t started = 0;
  ChannelVolumes volume;
  bool operator==(const PlaybackStream&) const = default;
};

// The volumes of other programs' playback streams. A call that the sound server leaves
// unanswered fails after a deadline, and so does every call after it until the server answers.
class StreamVolume {
 public:
  virtual ~StreamVolume() = default;
  // Every playback stream but this program's own; nothing when no sound server answers in time.
  virtual std::optional<std::vector<PlaybackStream>> streams() = 0;
  // Whether process `pid` plays for one of `tasks`: it is the task or runs below it. A task above
  // this program (init, the shell that started it) stands for none.
  virtual bool playsFor(std::int64_t pid, const std::vector<std::int32_t>& tasks) = 0;
  // False when the server refused or did not answer in time: the stream may then have either
  // volume.
  virtual bool setVolume(std::uint32_t id, const ChannelVolumes& volume) = 0;
  // While `changed` is set, it runs on the caller's thread, through its event loop, when a stream
  // appears or goes, and when the server answers again after it left a call unanswered or has
  // come back after it went away. Empty: no more.
  virtual void watch(std::function<void()> changed) = 0;
};

// A desktop without a sound server that knows the programs' streams.
class NoStreamVolume : public StreamVolume {
 public:
  std::optional<std::vector<PlaybackStream>> streams() override { return std::nullopt; }
  bool playsFor(std::int64_t, const std::vector<std::int32_t>&) override { return false; }
  bool setVolume(std::uint32_t, const ChannelVolumes&) override { return false; }
  void watch(std::function<void()>) override {}
};

inline StreamVolume& noStreamVolume() {
  static NoStreamVolume none;
  return none;
}

}  // namespace tavo
