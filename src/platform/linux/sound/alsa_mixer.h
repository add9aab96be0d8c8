// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/linux/sound/deadline_worker.h"
#include "platform/mixer.h"

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;
class QObject;

namespace tavo {

// The ALSA simple mixer. Device 0 is "default", which follows the sound server when one runs;
// devices 1..n are the sound cards. Lines are the elements Master, Line, Mic, Synth, CD, PCM and
// Aux; VOLUME is an element's playback volume, MUTE its playback switch (1 = muted).
// A device that goes away (sound server restarted, card unplugged) is reopened on the call that
// finds it gone, and that call is tried once more; when that fails too, the loss handler hears.
// Every call into ALSA runs on a worker thread: one that a sound server leaves unanswered fails
// after kDeadline, and so does every call after it until that one has ended; the stall handler
// hears of it.
class AlsaMixer : public Mixer {
 public:
  AlsaMixer();
  ~AlsaMixer() override;
  AlsaMixer(const AlsaMixer&) = delete;
  AlsaMixer& operator=(const AlsaMixer&) = delete;

  // Opens the device on a helper thread: a sound server that never answers holds up only that
  // thread. `ready` runs on the thread that made this mixer, through its Qt event loop; the next
  // open(device) then takes the result over. Made before any other open of the device.
  void beginOpening(int device, std::function<void()> ready) override;
  // `ready` runs through this, so that what it changes is drawn at once, as after a click.
  using HandlerRunner = std::function<void(const std::function<void()>&)>;
  void setHandlerRunner(HandlerRunner runner) { runHandler_ = std::move(runner); }
  void setStallHandler(std::function<void()> stalled) override { stalled_ = std::move(stalled); }
  void setLossHandler(std::function<void()> lost) override { lost_ = std::move(lost); }

  static constexpr std::chrono::milliseconds kDeadline{2000};

  int deviceCount() override;
  int open(int device) override;
  int lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) override;
  int controlByType(std::uint32_t lineId, std::uint32_t controlType,
                    MixerControlInfo& info) override;
  int getValue(std::uint32_t controlId, std::uint32_t& value) override;
  int setValue(std::uint32_t controlId, std::uint32_t value) override;
  int close() override;

  // Waits up to `ms` (at most kDeadline) until the device has told of a change this mixer has not
  // taken in yet, as another program's change of the volume; true when one is waiting. Takes
  // nothing in: the next read or write does.
  bool waitForChange(int ms);

 private:
  struct Opened {
    int error;
    snd_mixer_t* handle;
  };
  struct Opening;
  struct Device;
  static Opened openHandle(const std::string& deviceName);
  // The device's name; empty when there is no such device.
  static std::string nameOf(int device);
  // Forgets an opening under way; the worker closes what it opens.
  void abandonOpening();
  // `handler` as the window's thread runs it: through the handler runner when there is one.
  std::function<void()> throughRunner(std::function<void()> handler) const;
  // Runs `job` on the device on the worker; -ETIMEDOUT when it does not end in time.
  int call(std::function<int(Device&)> job);

  std::shared_ptr<Device> device_;    // touched only on the worker
  std::shared_ptr<Opening> opening_;  // shared with the worker
  int openingDevice_ = -1;
  std::unique_ptr<QObject> readyContext_;  // lives on this mixer's thread; receives `ready`
  HandlerRunner runHandler_;
  std::function<void()> stalled_;
  std::function<void()> lost_;
  bool lossTold_ = false;      // since the last opening
  bool reloadConfig_ = false;  // the last opening failed
  DeadlineWorker worker_;
};

}  // namespace tavo
