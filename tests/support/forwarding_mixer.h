// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A mixer that passes every call to the one underneath: the test build's stand-ins derive from it
// and change only the calls they are about.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/mixer.h"

namespace tavo::test {

class ForwardingMixer : public Mixer {
 public:
  explicit ForwardingMixer(Mixer& inner) : inner_(inner) {}

  void beginOpening(int device, std::function<void()> ready) override {
    inner_.beginOpening(device, std::move(ready));
  }
  void setStallHandler(std::function<void()> stalled) override {
    inner_.setStallHandler(std::move(stalled));
  }
  void setLossHandler(std::function<void()> lost) override {
    inner_.setLossHandler(std::move(lost));
  }
  int deviceCount() override { return inner_.deviceCount(); }
  int open(int device) override { return inner_.open(device); }
  int lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) override {
    return inner_.lineByComponentType(componentType, lineId);
  }
  int controlByType(std::uint32_t lineId, std::uint32_t controlType,
                    MixerControlInfo& info) override {
    return inner_.controlByType(lineId, controlType, info);
  }
  int getValue(std::uint32_t controlId, std::uint32_t& value) override {
    return inner_.getValue(controlId, value);
  }
  int setValue(std::uint32_t controlId, std::uint32_t value) override {
    return inner_.setValue(controlId, value);
  }
  int close() override { return inner_.close(); }

 protected:
  Mixer& inner_;
};

}  // namespace tavo::test
