// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fault point of the program's test build for the playback streams: the process dies by
// SIGKILL just before or just after the stream write that TAVO_KILL_AT_STREAM_WRITE names ("3
// before", "3 after"; counted from 1). TAVO_TEST_FLYTV_ID stands for the task a user typed into
// the target box, which an off-screen window cannot be given: the streams of that task and its
// descendants are the programs', by the real rule. Without the variables it only passes through.
#include <cstdlib>
#include <functional>

#include "platform/stream_volume.h"
#include "support/kill_point.h"

namespace tavo::test {

class KillAtWriteStreams : public StreamVolume {
 public:
  KillAtWriteStreams(StreamVolume& inner, const char* whereToDie, const char* target)
      : inner_(inner), killPoint_(whereToDie) {
    if (target != nullptr) target_ = static_cast<std::int32_t>(std::strtol(target, nullptr, 10));
  }

  std::optional<std::vector<PlaybackStream>> streams() override { return inner_.streams(); }
  bool playsFor(std::int64_t pid, const std::vector<std::int32_t>& tasks) override {
    std::vector<std::int32_t> withTarget = tasks;
    if (target_ > 0) withTarget.push_back(target_);
    return inner_.playsFor(pid, withTarget);
  }
  bool setVolume(std::uint32_t id, const ChannelVolumes& volume) override {
    return killPoint_.write([&] { return inner_.setVolume(id, volume); });
  }
  void watch(std::function<void()> changed) override { inner_.watch(std::move(changed)); }

 private:
  StreamVolume& inner_;
  KillPoint killPoint_;
  std::int32_t target_ = 0;
};

}  // namespace tavo::test
