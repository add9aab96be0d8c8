// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/linux/sound/deadline_worker.h"
#include "platform/stream_volume.h"

class QObject;

namespace tavo {

// The playback streams (sink inputs) of the desktop's sound server, PulseAudio or PipeWire's
// PulseAudio service, through libpulse. Every call into libpulse runs on a worker thread: one the
// server leaves unanswered fails after kDeadline, and so does every call after it until that one
// has ended. The server is first reached by the first call, never at start-up, and never started.
class PulseStreams : public StreamVolume {
 public:
  PulseStreams();
  ~PulseStreams() override;
  PulseStreams(const PulseStreams&) = delete;
  PulseStreams& operator=(const PulseStreams&) = delete;

  static constexpr std::chrono::milliseconds kDeadline{2000};

  std::optional<std::vector<PlaybackStream>> streams() override;
  bool playsFor(std::int64_t pid, const std::vector<std::int32_t>& tasks) override;
  bool setVolume(std::uint32_t id, const ChannelVolumes& volume) override;
  // `changed` runs through the Qt event loop of the thread that made this object.
  void watch(std::function<void()> changed) override;

 private:
  struct Server;
  // Runs `job` on the worker; false when it did not end in time.
  bool call(std::function<void()> job);

  std::shared_ptr<Server> server_;    // shared with the worker and libpulse's own thread
  std::unique_ptr<QObject> context_;  // lives on this object's thread; receives the changes
  DeadlineWorker worker_;
};

}  // namespace tavo
