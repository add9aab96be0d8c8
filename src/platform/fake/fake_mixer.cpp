// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/fake_mixer.h"

#include <memory>
#include <utility>

namespace tavo {

namespace {
// Answers mixer calls from two maps and a set of public switches, so a test decides what exists
// and what fails. A component type leads to a line id, a line id with a control type leads to a
// control's range, and `values` holds the raw settings that reads return and writes change.
// Lookups, reads and writes succeed only between open() and close(). Stall and loss handlers do
// not run inside the failing call but from a one-shot timer of the runtime.
constexpr int kError = 1;
}

void FakeMixer::addMasterVolume(std::int32_t minimum, std::int32_t maximum, std::uint32_t raw) {
  devices = 1;
  addLine(mixer_types::kSpeakers, 100);
  addControl(100, mixer_types::kVolume, {kMasterVolumeId, minimum, maximum}, raw);
}

void FakeMixer::addLine(std::uint32_t componentType, std::uint32_t lineId) {
  lines_[componentType] = lineId;
}

void FakeMixer::addControl(std::uint32_t lineId, std::uint32_t controlType, MixerControlInfo info,
                           std::uint32_t raw) {
  controls_[{lineId, controlType}] = info;
  values[info.controlId] = raw;
}

void FakeMixer::beginOpening(int, std::function<void()> ready) {
  ++openings;
  if (holdOpening || stalled) {
    // There is one slot, so a second opening that has to wait replaces the first one's callback.
    ready_ = std::move(ready);
  } else {
    ready();
  }
}

void FakeMixer::finishOpening() {
  holdOpening = false;
  // The slot is emptied before the call, so a callback that begins another waiting opening keeps
  // its new entry.
  if (auto ready = std::exchange(ready_, nullptr)) ready();
}

void FakeMixer::answer() {
  stalled = false;
  stallTold_ = false;
  if (auto ready = std::exchange(ready_, nullptr)) ready();
}

void FakeMixer::soon(std::function<void()> handler) {
  // The id is known only once startTimer() has returned, so the timer's function reads it through
  // shared storage. It stops the timer before calling the handler, which therefore runs once, 1 ms
  // of virtual time later.
  auto timer = std::make_shared<Runtime::TimerId>();
  *timer = runtime_.startTimer(1, [this, timer, handler = std::move(handler)] {
    runtime_.stopTimer(*timer);
    handler();
  });
}

void FakeMixer::tellStall() {
  // The mark is set even without a handler, so one installed afterwards hears nothing until
  // answer() clears the mark.
  if (std::exchange(stallTold_, true) || !stallHandler_) return;
  soon(stallHandler_);
}

void FakeMixer::tellLoss() {
  if (std::exchange(lossTold_, true) || !lossHandler_) return;
  soon(lossHandler_);
}

int FakeMixer::open(int device) {
  if (openFails || gone || device < 0 || device >= devices) return kError;
  lossTold_ = false;
  isOpen = true;
  return 0;
}

int FakeMixer::lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) {
  // Kept even when the lookup fails: controlByType() receives only a line id and logs this latest
  // component type beside its control type.
  pendingComponent_ = componentType;
  lineLookups.push_back(componentType);
  auto it = lines_.find(componentType);
  if (!isOpen || it == lines_.end()) return kError;
  lineId = it->second;
  return 0;
}

int FakeMixer::controlByType(std::uint32_t lineId, std::uint32_t controlType,
                             MixerControlInfo& info) {
  lookups.emplace_back(pendingComponent_, controlType);
  auto it = controls_.find({lineId, controlType});
  if (!isOpen || it == controls_.end()) return kError;
  info = it->second;
  return 0;
}

int FakeMixer::getValue(std::uint32_t controlId, std::uint32_t& value) {
  if (stalled) {
    tellStall();
    return kError;
  }
  if (gone) {
    tellLoss();
    return kError;
  }
  auto it = values.find(controlId);
  if (!isOpen || it == values.end()) return kError;
  value = staleReading.value_or(it->second);
  return 0;
}

int FakeMixer::setValue(std::uint32_t controlId, std::uint32_t value) {
  // Both calls of `aroundWrite` get this index, the second one only if the value was stored.
  const std::size_t index = writes.size();
  if (aroundWrite) aroundWrite(index, false);
  writes.push_back({runtime_.now(), controlId, value});
  if (stalled) {
    tellStall();
    return kError;
  }
  if (gone) {
    tellLoss();
    return kError;
  }
  auto it = values.find(controlId);
  if (!isOpen || it == values.end()) return kError;
  if (refuseWrites > 0) {
    // A write to an unknown control or a closed mixer has failed before this and uses up no
    // refusal.
    --refuseWrites;
    return kError;
  }
  it->second = value;
  if (aroundWrite) aroundWrite(index, true);
  return 0;
}

int FakeMixer::close() {
  ++closeCalls;
  isOpen = false;
  return 0;
}

}  // namespace tavo
