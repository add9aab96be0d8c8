// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/fake_streams.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace tavo {

// Keeps a list of playback streams that the test edits and the code under test reads and adjusts
// through the StreamVolume calls. Opening while watched, closing and answering again each start a
// one-shot timer that calls the watcher later, so it never runs inside the call that caused the
// change. Process ancestry comes from the `parents` map, which playsFor() climbs to match a
// stream's process with given tasks.
std::uint32_t FakeStreams::open(std::int64_t pid, std::uint32_t volume) {
  const std::uint32_t id = nextId_++;
  // Each process's start time stands apart from its number, as a restarted process's would.
  playing.push_back({id, pid, static_cast<std::uint64_t>(pid) * 10 + 7, {volume, volume}});
  return id;
}

std::uint32_t FakeStreams::openWhileWatched(std::int64_t pid, std::uint32_t volume) {
  const std::uint32_t id = open(pid, volume);
  tellWatcherSoon();
  return id;
}

void FakeStreams::close(std::uint32_t id) {
  std::erase_if(playing, [&](const PlaybackStream& s) { return s.id == id; });
  tellWatcherSoon();
}

void FakeStreams::setByUser(std::uint32_t id, std::uint32_t volume) {
  // Changes every channel, but leaves no entry in `writes` and tells no watcher.
  if (PlaybackStream* stream = find(id))
    std::fill(stream->volume.begin(), stream->volume.end(), volume);
}

std::optional<ChannelVolumes> FakeStreams::volumeOf(std::uint32_t id) const {
  for (const PlaybackStream& s : playing)
    if (s.id == id) return s.volume;
  return std::nullopt;
}

void FakeStreams::answer() {
  answering = true;
  tellWatcherSoon();
}

std::optional<std::vector<PlaybackStream>> FakeStreams::streams() {
  // No value means the server is silent; an empty list means that it answered and nobody else
  // plays.
  if (!answering) return std::nullopt;
  std::vector<PlaybackStream> others;
  for (const PlaybackStream& s : playing)
    if (s.pid != ownPid) others.push_back(s);
  return others;
}

bool FakeStreams::playsFor(std::int64_t pid, const std::vector<std::int32_t>& tasks) {
  return std::any_of(tasks.begin(), tasks.end(), [&](std::int32_t task) {
    // The task must be `pid` or an ancestor of it, but not this program or one of its ancestors.
    // With parents 30 -> 20 -> 10, task 20 matches pid 30; if 4242 also descends from 20, it no
    // longer does.
    return task > 0 && !descendsFrom(ownPid, task) && descendsFrom(pid, task);
  });
}

bool FakeStreams::setVolume(std::uint32_t id, const ChannelVolumes& volume) {
  const std::size_t index = writes.size();
  if (aroundWrite) aroundWrite(index, false);
  writes.push_back({runtime_.now(), id, volume});
  PlaybackStream* stream = find(id);
  // A silent server or an unknown stream fails here, without using up one of the refusals below.
  if (!answering || !stream) return false;
  if (refuseWrites > 0) {
    --refuseWrites;
    return false;
  }
  stream->volume = volume;
  if (aroundWrite) aroundWrite(index, true);
  return true;
}

bool FakeStreams::descendsFrom(std::int64_t pid, std::int64_t ancestor) const {
  // A process counts as its own descendant. The limit of 64 steps ends the climb if the map
  // contains a loop.
  for (int steps = 0; pid > 0 && steps < 64; ++steps) {
    if (pid == ancestor) return true;
    const auto parent = parents.find(pid);
    if (parent == parents.end()) return false;
    pid = parent->second;
  }
  return false;
}

PlaybackStream* FakeStreams::find(std::uint32_t id) {
  for (PlaybackStream& s : playing)
    if (s.id == id) return &s;
  return nullptr;
}

void FakeStreams::tellWatcherSoon() {
  // Each call has its own timer, so two closings tell the watcher twice. The watcher is looked up
  // when the timer fires, not now.
  auto timer = std::make_shared<Runtime::TimerId>();
  *timer = runtime_.startTimer(1, [this, timer] {
    runtime_.stopTimer(*timer);
    if (watcher_) watcher_();
  });
}

}  // namespace tavo
