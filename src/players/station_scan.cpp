// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/station_scan.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/desktop.h"
#include "players/target_keys.h"
#include "volume/mute.h"
#include "window/numbers.h"

namespace tavo {

namespace {

constexpr int kVkAdd = 107;
constexpr int kVkNext = 34;
constexpr int kVkSpace = 32;
constexpr int kVkNumpad0 = 96;
constexpr int kVkDecimal = 110;
constexpr int kLongestIntervalMs = 60000;
constexpr int kActivationPauseMs = 200;
// How long the target's window may take after the activation pause to hold the focus.
constexpr int kFocusWaitMs = 300;

// A station number 1 to 6 from its text; anything else starts again at 1.
int stationOf(const std::string& text) {
  const double value = leadingNumber(text);
  return value >= 1 && value <= 6 ? static_cast<int>(value) : 1;
}

int nextStation(int station) { return station >= 6 ? 1 : station + 1; }

}  // namespace

int StationScan::virtualKeyOf(char c) {
  if (c >= '0' && c <= '9') return kVkNumpad0 + (c - '0');
  if (c == '.') return kVkDecimal;
  if (c == ' ') return kVkSpace;
  return 0;
}

void StationScan::tell(const std::string& text) {
  MessageBoxRequest box;
  box.text = text;
  dialogs_.messageBox(box);
}

void StationScan::Command4_Click() {
  WindowParts& w = window_;
  const int ticked = static_cast<int>(std::count(w.Check6.begin() + 1, w.Check6.end(), 1));
  if (ticked == 0) {
    tell(kMustTickSome);
    return;
  }
  // Checked before the lock is taken, so that a refused scan leaves the buttons as they were.
  const std::optional<std::int32_t> taskId = taskIdOf(w.Text2.text);
  if (!taskId) {
    tell(kTargetNotATaskId);
    return;
  }
  const double seconds = leadingNumber(w.Text1_1.text);
  if (seconds < 0) {
    tell(kNegativeScanDuration);
    return;
  }
  if (!keys_.tellReachLimitsOnce()) return;

  w.busyLock.disa1();
  // The button that was clicked is disabled now; the one that is live takes the focus, so that
  // a key the user types next does not land in a field.
  w.form.setFocus(w.Command1);
  w.stopflag = 0;
  w.scanmode = 1;
  w.procid = *taskId;
  if (w.procid == 0) return;  // locked until STOP, as with no target at all

  const double ms = std::min(seconds * 1000.0, static_cast<double>(kLongestIntervalMs));
  w.Timer1.setEnabled(false);
  w.Timer1.setInterval(static_cast<int>(roundHalfEven(ms)));
  w.Timer1.setEnabled(true);
  scana();
}

void StationScan::Timer1_Timer() {
  WindowParts& w = window_;
  w.Timer1.setEnabled(false);
  if (w.scanmode == 1) scana();
  // A STOP inside the step released the busy lock: the scan is over.
  if (scanEnded()) return;
  w.Timer1.setEnabled(true);
}

void StationScan::scana() {
  // A tick inside the first step's mute wait would interleave two steps' keys.
  if (stepping_) return;
  stepping_ = true;
  step();
  stepping_ = false;
}

void StationScan::step() {
  WindowParts& w = window_;

  int station = stationOf(w.Label4);
  for (int moves = 0; moves < 6 && w.Check6[station] != 1; ++moves) {
    station = nextStation(station);
    w.Label4 = std::to_string(station);
  }
  const double row = leadingNumber(w.Text4);
  const std::string cell =
      row >= 1 && row <= 4 ? w.MSFlexGrid1[static_cast<int>(row)][station] : std::string();

  // A task id typed while the scan runs counts from this step on; a half-typed one does not.
  if (const auto taskId = taskIdOf(w.Text2.text)) w.procid = *taskId;
  windows_.activate(w.procid);
  // A STOP clicked during a pause ends the step there: no mute, no key.
  const bool goOn = pause(kActivationPauseMs);

  if (goOn && w.mutedflag != 0) mute_.unmute();
  if (!goOn || scanEnded()) return;

  std::string lower = cell;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "m") {
    mute_.onmute();
  } else if (!type(strokesOf(cell))) {
    return;  // the scan has ended; the next one selects this station again
  }

  if (!w.shutdown.unloaded()) w.Label4 = std::to_string(nextStation(station));
}

std::vector<StationScan::Stroke> StationScan::strokesOf(const std::string& cell) {
  if (cell == "nf" || cell == "nf1")
    return std::vector<Stroke>(cell == "nf" ? 5 : 10, {kVkAdd, 50});
  if (cell == "nfs") return {{kVkNext, 50}};
  std::vector<Stroke> strokes;
  for (const char c : cell) strokes.push_back({virtualKeyOf(c), c == ' ' ? 1400 : 200});
  return strokes;
}

bool StationScan::type(const std::vector<Stroke>& strokes) {
  WindowParts& w = window_;
  bool first = true;
  for (const Stroke& stroke : strokes) {
    if (stroke.virtualKey != 0) {
      // Checked before every key, since each one follows a pause in which the focus could move.
      if (!keys_.mayType(w.procid, targetName(), first ? kFocusWaitMs : 0)) return true;
      first = false;
      windows_.keyPress(stroke.virtualKey);
      keys_.delivered();
    }
    if (!pause(stroke.pauseMs)) return false;
  }
  return true;
}

bool StationScan::pause(int ms) {
  runtime_.sleep(ms);
  runtime_.pumpUserInput();
  return !scanEnded();
}

bool StationScan::scanEnded() const {
  // STOP releases the busy lock; nothing else does while a scan runs.
  return window_.shutdown.unloaded() || window_.Command4.enabled;
}

std::string StationScan::targetName() const {
  if (window_.Text4 == "1") return "the TV program";
  if (window_.Text4 == "2") return "the radio program";
  return "the program";
}

}  // namespace tavo
