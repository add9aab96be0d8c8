// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fake/virtual_runtime.h"
#include "platform/mixer.h"

namespace tavo {

// A mixer with scripted lines and controls that records every write with its virtual time.
class FakeMixer : public Mixer {
 public:
  struct Write {
    double time;
    std::uint32_t controlId;
    std::uint32_t value;
  };

  explicit FakeMixer(VirtualRuntime& runtime) : runtime_(runtime) {}

  // One device whose speakers line has a volume control with the given range and raw value.
  static constexpr std::uint32_t kMasterVolumeId = 1;
  void addMasterVolume(std::int32_t minimum, std::int32_t maximum, std::uint32_t raw);
  void addLine(std::uint32_t componentType, std::uint32_t lineId);
  void addControl(std::uint32_t lineId, std::uint32_t controlType, MixerControlInfo info,
                  std::uint32_t raw);

  int devices = 0;
  bool openFails = false;
  bool isOpen = false;
  std::map<std::uint32_t, std::uint32_t> values;  // by control id
  std::vector<Write> writes;
  std::vector<std::uint32_t> lineLookups;  // component types asked for, found or not
  std::vector<std::pair<std::uint32_t, std::uint32_t>> lookups;  // (component type, control type)
  int closeCalls = 0;
  // When set, every read answers this, as a sound server that has not caught up with the writes.
  std::optional<std::uint32_t> staleReading;
  // How many of the next writes the device refuses, while it goes on answering reads.
  int refuseWrites = 0;
  // Runs just before (`done` false) and just after (`done` true) each write, with the write's
  // index counted from 0: the instants a crash test looks at.
  std::function<void(std::size_t index, bool done)> aroundWrite;

  // While set, an opening waits for finishOpening(), as on a sound server that is slow to answer.
  bool holdOpening = false;
  void finishOpening();
  int openings = 0;  // how often opening began
  // While set, every read and write fails as on a sound server that stopped answering, the first
  // one telling the stall handler at the next pump of events, and an opening waits for answer().
  bool stalled = false;
  void answer();
  void setStallHandler(std::function<void()> handler) override {
    stallHandler_ = std::move(handler);
  }
  // While set, every read and write fails at once as on a sound server that has ended, the first
  // one telling the loss handler at the next pump of events, and every opening fails.
  bool gone = false;
  void setLossHandler(std::function<void()> handler) override { lossHandler_ = std::move(handler); }

  void beginOpening(int device, std::function<void()> ready) override;
  int deviceCount() override { return devices; }
  int open(int device) override;
  int lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) override;
  int controlByType(std::uint32_t lineId, std::uint32_t controlType,
                    MixerControlInfo& info) override;
  int getValue(std::uint32_t controlId, std::uint32_t& value) override;
  int setValue(std::uint32_t controlId, std::uint32_t value) override;
  int close() override;

 private:
  VirtualRuntime& runtime_;
  std::map<std::uint32_t, std::uint32_t> lines_;  // component type -> line id
  std::map<std::pair<std::uint32_t, std::uint32_t>, MixerControlInfo> controls_;
  std::uint32_t pendingComponent_ = 0;
  std::function<void()> ready_;
  std::function<void()> stallHandler_;
  bool stallTold_ = false;
  void tellStall();
  std::function<void()> lossHandler_;
  bool lossTold_ = false;
  void tellLoss();
  // Runs `handler` at the next pump of events, as a handler queued through the event loop.
  void soon(std::function<void()> handler);
};

}  // namespace tavo
