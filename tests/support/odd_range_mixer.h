// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The test build's stand-in for a sound card whose master control has a range of its own: the
// master volume of the mixer underneath (0..65536 through a sound server) is shown as 0..maximum,
// as TAVO_TEST_MASTER_MAXIMUM names it. A range that is no multiple of 100 is where a percent
// stands for several of the control's values.
#include <cmath>
#include <cstdint>

#include "support/forwarding_mixer.h"

namespace tavo::test {

class OddRangeMixer : public ForwardingMixer {
 public:
  OddRangeMixer(Mixer& inner, std::int32_t maximum) : ForwardingMixer(inner), maximum_(maximum) {}

  int lineByComponentType(std::uint32_t componentType, std::uint32_t& lineId) override {
    const int result = inner_.lineByComponentType(componentType, lineId);
    if (result == 0 && componentType == mixer_types::kSpeakers) speakers_ = lineId;
    return result;
  }
  int controlByType(std::uint32_t lineId, std::uint32_t controlType,
                    MixerControlInfo& info) override {
    const int result = inner_.controlByType(lineId, controlType, info);
    if (result == 0 && lineId == speakers_ && controlType == mixer_types::kVolume &&
        info.maximum > 0) {
      master_ = info.controlId;
      innerMaximum_ = info.maximum;
      info.minimum = 0;
      info.maximum = maximum_;
    }
    return result;
  }
  int getValue(std::uint32_t controlId, std::uint32_t& value) override {
    const int result = inner_.getValue(controlId, value);
    if (result == 0 && controlId == master_) value = scaled(value, innerMaximum_, maximum_);
    return result;
  }
  int setValue(std::uint32_t controlId, std::uint32_t value) override {
    return inner_.setValue(controlId,
                           controlId == master_ ? scaled(value, maximum_, innerMaximum_) : value);
  }

 private:
  static std::uint32_t scaled(std::uint32_t value, std::int32_t from, std::int32_t to) {
    return static_cast<std::uint32_t>(std::lround(static_cast<double>(value) * to / from));
  }

  std::int32_t maximum_;
  std::int32_t innerMaximum_ = 1;
  std::uint32_t speakers_ = 0;
  std::uint32_t master_ = 0xFFFFFFFFu;
};

}  // namespace tavo::test
