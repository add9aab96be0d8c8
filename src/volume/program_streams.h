// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/stream_volume.h"

namespace tavo {

// A stream the program holds below its own volume, with what it takes to give it back.
struct HeldStream {
  std::uint32_t id = 0;
  std::int64_t pid = 0;
  std::uint64_t started = 0;  // of the process, so that a later one of the same number is not it
  ChannelVolumes before;      // its own volume, put back when the hold ends
  ChannelVolumes written;     // what the program last set it to
  std::optional<ChannelVolumes> writing{};  // a write under way: the stream has this or `written`
  bool operator==(const HeldStream&) const = default;
  // Whether a stream at `volume` may have been left there by the program.
  bool names(const ChannelVolumes& volume) const;
};

// Told of the held streams before each round of writes (with the writes under way) and after it,
// so that a record on disk always names the volumes the streams may have.
class StreamRecord {
 public:
  virtual ~StreamRecord() = default;
  virtual void streamsHeld(const std::vector<HeldStream>& held) = 0;
};

// Whether two volumes are the same but for the rounding a sound server's own scale brings.
bool sameVolume(const ChannelVolumes& a, const ChannelVolumes& b);

// The playback streams of the programs the program starts and drives, lowered together to a
// percent of each one's own volume and put back to exactly that volume. A stream that appears
// while they are held is lowered as it appears, one that goes is forgotten, and one the user
// changed since it was last set keeps the user's volume.
class ProgramStreams {
 public:
  // `tasks` names the programs' task ids whenever asked.
  using Tasks = std::function<std::vector<std::int32_t>()>;
  ProgramStreams(StreamVolume& server, Tasks tasks);
  ~ProgramStreams();
  ProgramStreams(const ProgramStreams&) = delete;
  ProgramStreams& operator=(const ProgramStreams&) = delete;

  // Whether the sound server answers with its streams.
  bool available();
  // The percent the streams are held at; 100 while none is.
  int level() const { return level_; }
  // Whether a stream is held below its own volume, or a hold is asked for.
  bool holding() const { return level_ < 100 || !held_.empty(); }
  // Sets each of the programs' streams to `percent` (0 to 100) of its own volume; 100 puts each
  // back. False when the server did not answer; a stream not given back then is given back once
  // it answers.
  bool setLevel(int percent);
  // Gives back the streams of a record that a run left behind: each that still plays for the
  // same process, at a volume that run may have left, and below the one to put back. Returns
  // those the server could not be asked about now.
  std::vector<HeldStream> putBack(const std::vector<HeldStream>& recorded);

  // Told of every change of the held streams; none: nothing is kept on disk.
  void keepRecord(StreamRecord* record) { record_ = record; }
  const std::vector<HeldStream>& held() const { return held_; }

 private:
  // The stream list again, since a stream appeared or went or the server answers again.
  void streamsChanged();
  // One look at the streams and the writes that bring each held one to the level; false when the
  // server did not answer or refused a write.
  bool writeRound();
  // The volume a new stream of the programs is given back at the end: its own, unless the server
  // started it at a volume this hold gave another of the programs' streams (a server that
  // remembers each program's last volume does so for the program's next stream, even of another
  // process of it); then that stream's own.
  ChannelVolumes ownVolumeOf(const PlaybackStream& stream) const;
  void tellRecord();
  void watchWhileHolding();

  StreamVolume& server_;
  Tasks tasks_;
  StreamRecord* record_ = nullptr;
  int level_ = 100;
  std::vector<HeldStream> held_;
  // Streams of this hold that have gone: their volumes tell a program's next stream.
  std::vector<HeldStream> gone_;
  bool watching_ = false;
  bool changing_ = false;  // inside setLevel: a change heard meanwhile is seen by its listing
};

}  // namespace tavo
