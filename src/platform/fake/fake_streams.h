// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/fake/virtual_runtime.h"
#include "platform/stream_volume.h"

namespace tavo {

// A sound server's playback streams, scripted by the test, with every volume write recorded at
// its virtual time.
class FakeStreams : public StreamVolume {
 public:
  struct Write {
    double time;
    std::uint32_t id;
    ChannelVolumes volume;
  };

  explicit FakeStreams(VirtualRuntime& runtime) : runtime_(runtime) {}

  std::vector<PlaybackStream> playing;           // the server's streams, this program's among them
  std::map<std::int64_t, std::int64_t> parents;  // process -> its parent
  std::int64_t ownPid = 4242;                    // this program, as the fake system names it
  // While false every call fails, as on a server that does not answer or does not run.
  bool answering = true;
  // How many of the next writes the server refuses, while it goes on answering.
  int refuseWrites = 0;
  std::vector<Write> writes;  // every one tried, whether or not the server took it
  // Runs just before (`done` false) and just after (`done` true) each write, with the write's
  // index counted from 0: the instants a crash test looks at.
  std::function<void(std::size_t index, bool done)> aroundWrite;

  // A stream of `pid` at `volume` on both channels; its id.
  std::uint32_t open(std::int64_t pid, std::uint32_t volume);
  // A program opens or closes a stream: the watcher hears at the next pump of events.
  std::uint32_t openWhileWatched(std::int64_t pid, std::uint32_t volume);
  void close(std::uint32_t id);
  // The user sets a stream's volume, as with the desktop's sound settings.
  void setByUser(std::uint32_t id, std::uint32_t volume);
  // The volume of a stream; nothing when it has gone.
  std::optional<ChannelVolumes> volumeOf(std::uint32_t id) const;
  // The server answers again; the watcher hears at the next pump of events.
  void answer();
  bool watched() const { return static_cast<bool>(watcher_); }

  std::optional<std::vector<PlaybackStream>> streams() override;
  bool playsFor(std::int64_t pid, const std::vector<std::int32_t>& tasks) override;
  bool setVolume(std::uint32_t id, const ChannelVolumes& volume) override;
  void watch(std::function<void()> changed) override { watcher_ = std::move(changed); }

 private:
  bool descendsFrom(std::int64_t pid, std::int64_t ancestor) const;
  PlaybackStream* find(std::uint32_t id);
  void tellWatcherSoon();

  VirtualRuntime& runtime_;
  std::function<void()> watcher_;
  std::uint32_t nextId_ = 1;
};

}  // namespace tavo
