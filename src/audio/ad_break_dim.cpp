// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ad_break_dim.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "audio/volume_fields.h"
#include "platform/desktop.h"
#include "volume/module2.h"
#include "volume/program_streams.h"
#include "volume/volume_dim.h"
#include "window/numbers.h"

namespace tavo {

namespace {

// The pass counter is 16-bit; one short of its top keeps the last pass from overflowing it.
constexpr double kMaxSeconds = 32766;

constexpr const char* kFeature = "ad-break dim";

int secondsOf(double minutes) {
  const double seconds = std::floor(minutes * 60);
  return static_cast<int>(std::clamp(seconds, 0.0, kMaxSeconds));
}

}  // namespace

void AdBreakDim::Command2_Click() {
  WindowParts& w = window_;
  const std::optional<double> minutes = strictNumber(w.Text1_0.text);
  if (!minutes) {
    showFieldMessage(dialogs_, kDimMinutesNotANumber);
    return;
  }
  const std::optional<std::int16_t> level = dimLevel(w.Text1_3.text);
  if (!level) {
    showFieldMessage(dialogs_, kDimLevelNotANumber);
    return;
  }

  Module2& mixer = volume_.master();
  w.stopflag = 0;
  // A dim pressed inside a running one (during its step through 2 %, or after STOP released the
  // busy lock) would read the dimmed level: only the outermost dim reads the level to put back.
  const bool outermost = !dimming_;
  if (outermost) onStreams_ = volume_.holdsStreams();
  if (outermost && onStreams_) {
    // Each stream keeps its own volume to go back to; the master is not touched.
    adsaved = 100;
    dimming_ = true;
    w.restoresOnClose.set(kFeature, [this] { volume_.streams().setLevel(100); });
  } else if (outermost) {
    // A level that could not be read is none to put back: without it the dim does not start.
    const std::optional<int> now = mixer.readUserLevel();
    if (!now) return;
    adsaved = toInt16Nearest(*now);
    dimming_ = true;
    // The program closing mid-dim must not leave the speakers dimmed.
    w.restoresOnClose.set(kFeature, adsaved,
                          [this, saved = adsaved] { volume_.master().setvol(0, saved); });
  }

  if (onStreams_)
    volume_.rampStreams(*level, 100);
  else
    mixer.setvolramp(0, *level, adsaved);
  // From here on a closed window has had its level put back by the shutdown.
  if (w.shutdown.unloaded()) return;
  w.busyLock.disa1();
  const int seconds = secondsOf(*minutes);
  bool stopped = false;
  for (int pass = 1; pass <= seconds; ++pass) {
    secondsLeft_ = seconds - pass + 1;
    runtime_.pumpEvents();
    if (w.shutdown.unloaded()) return;
    if (w.stopflag != 0) {
      stopped = true;
      break;
    }
    runtime_.sleep(1000);
  }
  secondsLeft_ = 0;

  // An edited level only decides whether the way back passes through 2 %; a text that is no
  // longer a number counts as the level the dim started with.
  const int dimmedTo = dimLevel(w.Text1_3.text).value_or(*level);
  if (onStreams_)
    volume_.rampStreams(100, dimmedTo);
  else
    mixer.setvolramp(0, adsaved, dimmedTo);
  if (w.shutdown.unloaded()) return;
  if (outermost) {
    w.restoresOnClose.clear(kFeature);
    dimming_ = false;
  }
  w.busyLock.ena1();
  w.form.setFocus(w.Command2);
  // Whoever pressed STOP knows; a dim that ran out may end while the user looks elsewhere.
  if (stopped) return;
  if (onStreams_)
    notifier_.notify("Ad break over", "The programs' sound is back at its own level.");
  else
    notifier_.notify("Ad break over", "The volume is back at " + std::to_string(adsaved) + " %.");
}

}  // namespace tavo
