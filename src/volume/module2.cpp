// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/module2.h"

#include <cmath>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "window/module1.h"
#include "window/numbers.h"

namespace tavo {

namespace {

// Reads and writes mixer controls as percents. mixopen walks the table below and stores what the
// mixer tells of each control in its slot; later reads and writes take the control's id and range
// from there. Reads turn the raw value into a percent with percentOf, writes go the other way
// through rawFor, and neither reaches the mixer while open_ is false. Writes to slot 0 through
// setvol are also reported to the crash record, when one is set.
struct Lookup {
  std::uint32_t componentType;
  std::uint32_t controlType;
  int slot;
};

// Volume controls first, then the mute controls of the same lines in the same order.
constexpr Lookup kLookups[] = {
    {mixer_types::kSpeakers, mixer_types::kVolume, 0},
    {mixer_types::kMicrophone, mixer_types::kVolume, 2},
    {mixer_types::kAuxiliary, mixer_types::kVolume, 6},
    {mixer_types::kCompactDisc, mixer_types::kVolume, 4},
    {mixer_types::kSynthesizer, mixer_types::kVolume, 3},
    {mixer_types::kWaveOut, mixer_types::kVolume, 5},
    {mixer_types::kLine, mixer_types::kVolume, 1},
    {mixer_types::kSpeakers, mixer_types::kMute, 7},
    {mixer_types::kMicrophone, mixer_types::kMute, 9},
    {mixer_types::kAuxiliary, mixer_types::kMute, 13},
    {mixer_types::kCompactDisc, mixer_types::kMute, 11},
    {mixer_types::kSynthesizer, mixer_types::kMute, 10},
    {mixer_types::kWaveOut, mixer_types::kMute, 12},
    {mixer_types::kLine, mixer_types::kMute, 8},
};

constexpr int kRampLevel = 2;

// Slots 14 to 20 pass as well, though mixopen looks up controls only for 0 to 13.
bool inTable(int slot) { return slot >= 0 && slot < Module2::kSlots; }

}  // namespace

bool Module2::mixopen(int device) {
  if (device > mixer_.deviceCount() - 1 || device < 0) return false;
  if (mixer_.open(device) != 0) return false;
  // Set before the lookups, as getcontrol refuses while this is false. A control the device lacks
  // does not fail the open.
  open_ = true;
  for (const Lookup& lookup : kLookups)
    getcontrol(lookup.componentType, lookup.controlType, mixcontrols_[lookup.slot]);
  return true;
}

int Module2::mixclose() {
  const int result = mixer_.close();
  // Cleared even when the mixer reports an error. The records stay, so the conversions that need
  // no mixer still work.
  open_ = false;
  return result;
}

int Module2::getvol(int slot) {
  if (!inTable(slot)) return 0;
  return getcontrolvalue(mixcontrols_[slot]);
}

std::optional<int> Module2::readvol(int slot) {
  if (!inTable(slot) || !open_) return std::nullopt;
  std::uint32_t raw = 0;
  if (mixer_.getValue(mixcontrols_[slot].controlId, raw) != 0) return std::nullopt;
  return percentOf(mixcontrols_[slot], raw);
}

std::optional<int> Module2::readUserLevel() {
  const std::optional<int> level = readvol(0);
  if (!level || !crashRecord_) return level;
  return crashRecord_->unreturnedLevel(*level).value_or(*level);
}

std::optional<std::uint32_t> Module2::readMasterRaw() {
  std::uint32_t raw = 0;
  if (!open_ || mixer_.getValue(mixcontrols_[0].controlId, raw) != 0) return std::nullopt;
  return raw;
}

bool Module2::setMasterRaw(std::int64_t raw) {
  const MixerControlInfo& master = mixcontrols_[0];
  // std::clamp is undefined when the upper bound lies below the lower, hence the inner max.
  raw = std::clamp<std::int64_t>(raw, master.minimum, std::max(master.minimum, master.maximum));
  return open_ && mixer_.setValue(master.controlId, static_cast<std::uint32_t>(raw)) == 0;
}

int Module2::masterPercentOf(std::int64_t raw) const {
  return percentOf(mixcontrols_[0], static_cast<std::uint32_t>(raw));
}

bool Module2::setvol(int slot, int percent) {
  if (!inTable(slot)) return false;
  CrashRecord* record = slot == 0 ? crashRecord_ : nullptr;
  if (record) record->beforeMasterWrite(percent);
  const bool written = setcontrolvalue(mixcontrols_[slot], percent);
  // Reported after a failed write too, with `written` false, so each beforeMasterWrite is followed
  // by its counterpart.
  if (record) record->afterMasterWrite(percent, written);
  return written;
}

// Going from 40 to 0 writes 2, waits, then writes 0; going from 40 to 60 writes 60 at once.
// Results of the writes are ignored, so the wait also happens with a closed mixer, which Mute
// relies on to keep its timing.
void Module2::setvolramp(int slot, int target, int current) {
  if (target == 0 || current == 0) {
    setvol(slot, kRampLevel);
    module1_.waitsec(1);
  }
  setvol(slot, target);
}

bool Module2::getcontrol(std::uint32_t componentType, std::uint32_t controlType,
                         MixerControlInfo& record) {
  if (!open_) return false;
  std::uint32_t lineId = 0;
  if (mixer_.lineByComponentType(componentType, lineId) != 0) return false;
  // A failed lookup must leave the record as it was, whatever the mixer wrote meanwhile.
  MixerControlInfo found = record;
  if (mixer_.controlByType(lineId, controlType, found) != 0) return false;
  record = found;
  return true;
}

std::int64_t Module2::rawFor(const MixerControlInfo& record, int percent) {
  // 64-bit, so that a percent typed far beyond 100 still clamps instead of wrapping.
  std::int64_t raw = percent;
  if (record.maximum > 100) {
    // For a maximum of 65535 the step is 655, and 50 % is written as 32750, which reads back as
    // 50. For 153 the step of 1 fails the test below, so 88 % becomes 135, which reads back as 88.
    const std::int64_t step = record.maximum / 100;
    // The whole step of each percent, where it reads back as the same percent; on a range
    // where it would not (0..153: 88 % would be written as 58 %), the range's own share.
    if (step * 100 * 100 >= 99.5 * record.maximum)
      raw *= step;
    else
      raw = std::llround(static_cast<double>(percent) * record.maximum / 100.0);
  }
  // On 0..65535, 120 % comes to 78600 and is cut to 65535. The minimum is applied last, so it wins
  // if the two bounds ever cross.
  if (raw > record.maximum) raw = record.maximum;
  if (raw < record.minimum) raw = record.minimum;
  return raw;
}

int Module2::percentOf(const MixerControlInfo& record, std::uint32_t raw) {
  // Mirrors rawFor: on a range this small the raw value is itself the percent.
  if (record.maximum <= 100) return static_cast<std::int32_t>(raw);
  const double percent =
      roundHalfEven(static_cast<double>(raw) * 100.0 / record.maximum - record.minimum);
  // Converting a double outside the range of int is undefined, so the ends are checked first. A
  // raw value of 4294967295 on 0..101 would come to about 4.25 billion.
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (percent <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (percent >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(percent);
}

// Runs the same two conversions as a write and a read, so clamping shows: on 0..65535, 120 gives
// 100.
int Module2::readingAfterWriting(int percent) const {
  const MixerControlInfo& master = mixcontrols_[0];
  return percentOf(master, static_cast<std::uint32_t>(rawFor(master, percent)));
}

bool Module2::setcontrolvalue(const MixerControlInfo& record, int percent) {
  if (!open_) return false;
  return mixer_.setValue(record.controlId, static_cast<std::uint32_t>(rawFor(record, percent))) ==
         0;
}

int Module2::getcontrolvalue(const MixerControlInfo& record) {
  if (!open_) return 0;
  std::uint32_t raw = 0;
  // A failed read counts as raw 0, which a caller cannot tell from a real one; readvol keeps them
  // apart.
  if (mixer_.getValue(record.controlId, raw) != 0) raw = 0;
  return percentOf(record, raw);
}

}  // namespace tavo
