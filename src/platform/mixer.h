// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

namespace tavo {

// The operating system's audio mixer, reduced to the seven operations the volume control needs.
// Line component types and control types keep the classic numeric values.
namespace mixer_types {
constexpr std::uint32_t kSpeakers = 4;
constexpr std::uint32_t kLine = 0x1002;
constexpr std::uint32_t kMicrophone = 0x1003;
constexpr std::uint32_t kSynthesizer = 0x1004;
constexpr std::uint32_t kCompactDisc = 0x1005;
constexpr std::uint32_t kWaveOut = 0x1008;
constexpr std::uint32_t kAuxiliary = 0x1009;
constexpr std::uint32_t kVolume = 0x50030001;
constexpr std::uint32_t kMute = 0x20010002;
}  // namespace mixer_types

struct MixerControlInfo {
  std::uint32_t controlId = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};

// Results follow the classic convention: 0 is success, anything else an error code.
class Mixer {
 public:
  virtual ~Mixer() = default;
  // Prepares open(device) without holding up the caller, where opening can take long (a sound
  // server to reach); `ready` runs on the caller's thread once open(device) answers at once. A
  // mixer that opens quickly is ready at once.
  virtual void beginOpening(int /*device*/, std::function<void()> ready) { ready(); }
  // `stalled` runs on the caller's thread, through its event loop, when a call failed because the
  // device did not answer in time. Calls fail at once until beginOpening has reopened it, which
  // waits for the unanswered call to end. A mixer that always answers never stalls.
  virtual void setStallHandler(std::function<void()> /*stalled*/) {}
  // `lost` runs on the caller's thread, through its event loop, when a call failed because the
  // device has gone and could not be reached again (its sound server ended, a card was pulled):
  // once until beginOpening opens the device again. A mixer whose device never goes never tells.
  virtual void setLossHandler(std::function<void()> /*lost*/) {}
  virtual int deviceCount() = 0;
  virtual int open(int device) = 0;
  // The line of a component type: fills `lineId`.
  virtual int lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) = 0;
  // One control of a line by control type: fills `info`.
  virtual int controlByType(std::uint32_t lineId, std::uint32_t controlType,
                            MixerControlInfo& info) = 0;
  virtual int getValue(std::uint32_t controlId, std::uint32_t& value) = 0;
  virtual int setValue(std::uint32_t controlId, std::uint32_t value) = 0;
  virtual int close() = 0;
};

}  // namespace tavo
