// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/program_streams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tavo {

namespace {

// A server that keeps volumes in another scale (floats, cubes) gives back a written value a step
// or two off; a user's change is far larger.
constexpr std::int64_t kRounding = kStreamVolumeNorm / 256;

ChannelVolumes scaled(const ChannelVolumes& volume, int percent) {
  ChannelVolumes result;
  result.reserve(volume.size());
  for (std::uint32_t channel : volume)
    result.push_back(
        static_cast<std::uint32_t>(std::llround(static_cast<double>(channel) * percent / 100.0)));
  return result;
}

const PlaybackStream* findStream(const std::vector<PlaybackStream>& list, const HeldStream& held) {
  for (const PlaybackStream& s : list)
    if (s.id == held.id && s.pid == held.pid && s.started == held.started) return &s;
  return nullptr;
}

}  // namespace

bool sameVolume(const ChannelVolumes& a, const ChannelVolumes& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::llabs(static_cast<std::int64_t>(a[i]) - static_cast<std::int64_t>(b[i])) > kRounding)
      return false;
  return true;
}

bool HeldStream::names(const ChannelVolumes& volume) const {
  return sameVolume(volume, written) || (writing && sameVolume(volume, *writing));
}

ProgramStreams::ProgramStreams(StreamVolume& server, Tasks tasks)
    : server_(server), tasks_(std::move(tasks)) {}

ProgramStreams::~ProgramStreams() {
  if (watching_) server_.watch({});
}

bool ProgramStreams::available() { return server_.streams().has_value(); }

bool ProgramStreams::setLevel(int percent) {
  level_ = std::clamp(percent, 0, 100);
  changing_ = true;
  const bool answered = writeRound();
  changing_ = false;
  watchWhileHolding();
  return answered;
}

bool ProgramStreams::writeRound() {
  const std::optional<std::vector<PlaybackStream>> list = server_.streams();
  if (!list) return false;

  std::vector<HeldStream> next;
  for (const HeldStream& h : held_) {
    const PlaybackStream* stream = findStream(*list, h);
    if (!stream) {
      gone_.push_back(h);
      continue;
    }
    // Set by someone else since: the user's level stays, and is not taken back at the end.
    if (!h.names(stream->volume)) continue;
    HeldStream kept = h;
    kept.written = stream->volume;
    kept.writing.reset();
    const ChannelVolumes target = level_ == 100 ? h.before : scaled(h.before, level_);
    if (stream->volume != target) kept.writing = target;
    // Back at its own volume: no longer held.
    if (!kept.writing && level_ == 100) continue;
    next.push_back(std::move(kept));
  }
  if (level_ < 100) {
    const std::vector<std::int32_t> tasks = tasks_();
    for (const PlaybackStream& s : *list) {
      const bool known = std::any_of(next.begin(), next.end(),
                                     [&](const HeldStream& h) { return h.id == s.id; }) ||
                         std::any_of(held_.begin(), held_.end(),
                                     [&](const HeldStream& h) { return h.id == s.id; });
      if (known || !server_.playsFor(s.pid, tasks)) continue;
      HeldStream h{s.id, s.pid, s.started, ownVolumeOf(s), s.volume};
      const ChannelVolumes target = scaled(h.before, level_);
      if (target != s.volume) h.writing = target;
      next.push_back(std::move(h));
    }
  }
  // A stream let go without a write (the user set it, or it went) must leave the record too.
  const bool letGo = std::any_of(held_.begin(), held_.end(), [&](const HeldStream& h) {
    return std::none_of(next.begin(), next.end(),
                        [&](const HeldStream& n) { return n.id == h.id; });
  });
  held_ = std::move(next);
  if (held_.empty()) gone_.clear();

  // On disk before the first write, so that the record names every volume a stream may have.
  const bool anyWrite =
      std::any_of(held_.begin(), held_.end(), [](const HeldStream& h) { return h.writing; });
  if (anyWrite || letGo) tellRecord();
  bool answered = true;
  for (HeldStream& h : held_) {
    if (!h.writing) continue;
    // A stream whose write failed keeps both volumes named until a later round finds which.
    if (!server_.setVolume(h.id, *h.writing)) {
      answered = false;
      continue;
    }
    h.written = *h.writing;
    h.writing.reset();
  }
  if (level_ == 100)
    std::erase_if(held_, [](const HeldStream& h) { return !h.writing && h.written == h.before; });
  if (held_.empty()) gone_.clear();
  if (anyWrite) tellRecord();
  return answered;
}

std::vector<HeldStream> ProgramStreams::putBack(const std::vector<HeldStream>& recorded) {
  if (recorded.empty()) return {};
  const std::optional<std::vector<PlaybackStream>> list = server_.streams();
  if (!list) return recorded;
  std::vector<HeldStream> unanswered;
  for (const HeldStream& r : recorded) {
    const PlaybackStream* stream = findStream(*list, r);
    // Gone with its program, or set by the user since: nothing to give back.
    if (!stream || !r.names(stream->volume) || stream->volume == r.before) continue;
    if (!server_.setVolume(r.id, r.before)) unanswered.push_back(r);
  }
  return unanswered;
}

void ProgramStreams::streamsChanged() {
  if (changing_ || !holding()) return;
  setLevel(level_);
}

ChannelVolumes ProgramStreams::ownVolumeOf(const PlaybackStream& stream) const {
  // The same process first; a server that remembers by program name does so for the program's
  // next process too (a player started anew for each track).
  for (const bool sameProcess : {true, false})
    for (const auto* list : {&held_, &gone_})
      for (const HeldStream& h : *list)
        if (h.id != stream.id && h.names(stream.volume) &&
            (!sameProcess || (h.pid == stream.pid && h.started == stream.started)))
          return h.before;
  return stream.volume;
}

void ProgramStreams::tellRecord() {
  if (record_) record_->streamsHeld(held_);
}

void ProgramStreams::watchWhileHolding() {
  const bool want = holding();
  if (want == watching_) return;
  watching_ = want;
  if (want)
    server_.watch([this] { streamsChanged(); });
  else
    server_.watch({});
}

}  // namespace tavo
