// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/dim_cycle.h"

#include <algorithm>
#include <optional>
#include <string>

#include "audio/volume_fields.h"
#include "platform/desktop.h"
#include "volume/module2.h"
#include "volume/program_streams.h"
#include "window/numbers.h"

namespace tavo {

namespace {

constexpr const char* kFeature = "dim cycle";
constexpr std::size_t kMaxNoDimChars = 5;

}  // namespace

void DimCycle::Check2_Click() {
  WindowParts& w = window_;
  w.Timer2.setEnabled(false);
  if (w.Check2.value == 1) {
    if (!dimLevel(w.Text1_3.text)) {
      showFieldMessage(dialogs_, kDimLevelNotANumber);
      // Set directly: the switch-off path would write a level that was never saved.
      w.Check2.value = 0;
      return;
    }
    startDimPhase();
    w.dimphase = 0;
    w.Timer2.setEnabled(true);
    w.phaseHighlight.updatecolor(w.dimphase);
    dimlength = w.Text1_4.text;
    dimcount = 0;
    w.presets.add2combo();
  } else {
    endDimPhase();
    w.Timer2.setEnabled(false);
    w.phaseHighlight.resetcolor();
  }
}

void DimCycle::Timer2_Timer() {
  WindowParts& w = window_;
  ++dimcount;
  if (leadingNumber(dimlength) != static_cast<double>(dimcount)) return;
  w.dimphase = static_cast<std::int16_t>(~w.dimphase);
  if (w.dimphase == -1) {
    dimlength = w.Text1_5.text;
    endDimPhase();
  }
  if (w.dimphase == 0) {
    dimlength = w.Text1_4.text;
    startDimPhase();
  }
  w.phaseHighlight.updatecolor(w.dimphase);
  dimcount = 0;
}

// Remembers the level and dims. A level that is no longer a number leaves the volume as it is: a
// timer tick has no one to ask, and the cycle keeps its rhythm.
void DimCycle::startDimPhase() {
  WindowParts& w = window_;
  onStreams_ = volume_.holdsStreams();
  if (onStreams_) {
    levelRead_ = true;
    w.restoresOnClose.set(kFeature, [this] { volume_.streams().setLevel(100); });
    if (const std::optional<std::int16_t> level = dimLevel(w.Text1_3.text))
      volume_.streams().setLevel(*level);
    return;
  }
  // A level that could not be read is none to put back: this phase leaves the volume alone.
  const std::optional<int> now = module2_.readUserLevel();
  levelRead_ = now.has_value();
  if (!levelRead_) return;
  w.savedvol = *now;
  // Registered before the write, so that the level to put back is on disk before the dim.
  w.restoresOnClose.set(kFeature, w.savedvol, [this] { module2_.setvol(0, window_.savedvol); });
  if (const std::optional<std::int16_t> level = dimLevel(w.Text1_3.text))
    module2_.setvol(0, *level);
}

void DimCycle::endDimPhase() {
  if (onStreams_ && levelRead_)
    volume_.streams().setLevel(100);
  else if (levelRead_)
    module2_.setvol(0, window_.savedvol);
  onStreams_ = false;
  window_.restoresOnClose.clear(kFeature);
}

void DimCycle::Combo1_Click(int index) {
  WindowParts& w = window_;
  if (index >= 0 && index < static_cast<int>(w.Combo1.items.size())) {
    const std::string& entry = w.Combo1.items[static_cast<std::size_t>(index)];
    const std::size_t colon = entry.find(':');
    if (colon != std::string::npos) {
      w.Text1_4.text = entry.substr(0, colon);
      w.Text1_5.text = entry.substr(colon + 1, kMaxNoDimChars);
    }
  }
  w.form.setFocus(w.Check2);
}

void DimCycle::Label2_Click() { std::swap(window_.Text1_4.text, window_.Text1_5.text); }

}  // namespace tavo
