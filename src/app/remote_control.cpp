// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/remote_control.h"

#include <array>
#include <utility>

#include "app/mixer_connection.h"
#include "app/watched_dialogs.h"
#include "audio/ad_break_dim.h"
#include "window/numbers.h"

namespace tavo {

namespace {

// The lookup goes by name, so the order here is free; the order that picks the window's button is
// that of RemoteAction.
constexpr std::array<std::pair<const char*, RemoteAction>, 6> kPresets{{
    {"1h", RemoteAction::Preset1h},
    {"30m", RemoteAction::Preset30m},
    {"5m", RemoteAction::Preset5m},
    {"1m", RemoteAction::Preset1m},
    {"reset", RemoteAction::PresetReset},
    {"pause", RemoteAction::PresetPause},
}};

// 0 is the dim phase and every other value the phase without a dim, for the dim cycle and the play
// cycle alike.
std::string phaseName(std::int16_t phase) { return phase == 0 ? "dim" : "no dim"; }

}  // namespace

// The match is exact, case included: "1h" is found, "1H" gives nothing.
std::optional<RemoteAction> presetAction(const std::string& name) {
  for (const auto& [presetName, action] : kPresets)
    if (name == presetName) return action;
  return std::nullopt;
}

std::string minutesAndSeconds(int seconds) {
  // Without this, -5 would come out as "0:0-5", since % keeps the sign.
  if (seconds < 0) seconds = 0;
  const int s = seconds % 60;
  // 65 gives 1, then ":0" and 5, so "1:05". Hours are not split off: 3600 reads "60:00".
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string statusReport(const RemoteStatus& status) {
  std::string report = "dim AD vol: ";
  report +=
      status.dimRunning ? "running, " + minutesAndSeconds(status.dimSecondsLeft) + " left" : "off";
  report += "\nOFF-ON dim: " + status.dimCycle;
  if (status.dimCycle != "off") report += " phase";
  report += "\nOFF-ON play: " + status.playCycle;
  if (status.playCycle != "off") report += " phase";
  report += "\nwork timer: ";
  report += status.workTimerRunning ? "running, " : "stopped, ";
  report += std::to_string(status.workTimerMinutes) + " min (total " +
            std::to_string(status.workTimerTotal) + " min)\n";
  report += status.dimLowers == "programs" ? "dim lowers: only the programs Tavo drives\n"
                                           : "dim lowers: the master volume\n";
  // The words compared here must stay the ones MixerConnection::nameOf returns. A word that
  // matches none of the three, as "open" does, adds no line.
  if (status.mixer == "waiting") report += "mixer: waiting for the sound server\n";
  if (status.mixer == "not answering")
    report += "mixer: the sound server does not answer; Tavo waits for it\n";
  if (status.mixer == "none")
    report += "mixer: none, the sound server could not be reached; Tavo keeps trying\n";
  return report;
}

// Each addition brings its line break in front, so the tip has none at its end, unlike the report.
std::string statusTooltip(const RemoteStatus& status) {
  std::string tip = "Tavo";
  if (status.dimRunning) tip += "\ndim: " + minutesAndSeconds(status.dimSecondsLeft) + " left";
  if (status.dimCycle != "off") tip += "\ndim cycle: " + status.dimCycle + " phase";
  if (status.playCycle != "off") tip += "\nplay cycle: " + status.playCycle + " phase";
  if (status.workTimerRunning)
    tip += "\nwork timer: " + std::to_string(status.workTimerMinutes) + " min";
  return tip;
}

// Null for the two toggles, which run through menu items; refusal and run both count on that.
Button* RemoteControl::button(RemoteAction action) const {
  const WindowParts& w = window_;
  switch (action) {
    case RemoteAction::Stop:
      return &w.Command1;
    case RemoteAction::Dim:
      return &w.Command2;
    case RemoteAction::StartScan:
      return &w.Command4;
    case RemoteAction::Preset1h:
    case RemoteAction::Preset30m:
    case RemoteAction::Preset5m:
    case RemoteAction::Preset1m:
    case RemoteAction::PresetReset:
    case RemoteAction::PresetPause:
      // The distance from Preset1h is the index: Preset1m lies 3 further, so it gives Command5[3].
      // The preset actions must stay adjacent in RemoteAction and in the order of the buttons.
      return &w.Command5[static_cast<std::size_t>(action) -
                         static_cast<std::size_t>(RemoteAction::Preset1h)];
    case RemoteAction::CountUpStart:
    case RemoteAction::CountUpPause:
    case RemoteAction::CountUpStop:
      return &w.Command9[static_cast<std::size_t>(action) -
                         static_cast<std::size_t>(RemoteAction::CountUpStart)];
    case RemoteAction::ToggleDimCycle:
    case RemoteAction::TogglePlayCycle:
      break;
  }
  return nullptr;
}

std::optional<RemoteRefusal> RemoteControl::refusal(RemoteAction action) const {
  using Kind = RemoteRefusal::Kind;
  // A call that arrives while the window closes finds the mixer closed and the settings written.
  if (window_.shutdown.unloaded()) return RemoteRefusal{Kind::Disabled, "Tavo is closing"};
  if (dialogs_.anyOpen()) return RemoteRefusal{Kind::Busy, "a message box is open in Tavo"};
  // Without a mixer a dim would change nothing; switching the cycle off stays possible.
  const bool needsMixer = action == RemoteAction::Dim ||
                          (action == RemoteAction::ToggleDimCycle && window_.Check2.value == 0);
  // Asked before the button, which MixerConnection greys in the meantime: this way the caller
  // hears about the sound server, not just that the button is disabled.
  if (needsMixer)
    if (std::optional<std::string> problem = mixerConnection_.problem())
      return RemoteRefusal{Kind::Disabled, *problem};
  const Button* b = button(action);
  // A toggle has no button that could be disabled, so having come this far it may run.
  if (b == nullptr || b->enabled) return std::nullopt;
  return RemoteRefusal{Kind::Disabled, "\"" + b->caption + "\" is disabled now"};
}

void RemoteControl::watchForBox(
    std::function<void(const std::optional<std::string>& notice)> onBox) {
  if (!onBox) {
    dialogs_.beforeNextMessageBox = nullptr;
    return;
  }
  // Replaces a watcher that is still waiting. WatchedDialogs takes the function out before calling
  // it, so it hears of one box and no more.
  dialogs_.beforeNextMessageBox = [onBox = std::move(onBox)](const MessageBoxRequest& box) {
    onBox(box.style == BoxStyle::Ok ? std::optional<std::string>(box.text) : std::nullopt);
  };
}

void RemoteControl::run(RemoteAction action) {
  // A refused action is dropped without a word; a caller who needs the reason asks refusal first.
  if (refusal(action)) return;
  switch (action) {
    case RemoteAction::ToggleDimCycle:
      runMenuItem("tog1");
      return;
    case RemoteAction::TogglePlayCycle:
      runMenuItem("Tog2");
      return;
    default:
      // The pointer is not null here: button gives null for the two toggles alone, and they have
      // returned above. A new action without a button needs its own case.
      button(action)->click();
  }
}

// A name that no item bears does nothing and reports nothing, and case counts. The loop goes on
// after a handler returns, so a handler must not add or remove menu items.
void RemoteControl::runMenuItem(const std::string& name) {
  for (MenuItem& item : window_.menu)
    if (item.name == name && item.onClick) item.onClick();
}

RemoteStatus RemoteControl::status() const {
  const WindowParts& w = window_;
  RemoteStatus s;
  s.dimRunning = adBreakDim_.running();
  s.dimSecondsLeft = adBreakDim_.secondsLeft();
  // With the box unticked the default "off" stays, whatever phase the field still holds.
  if (w.Check2.value == 1) s.dimCycle = phaseName(w.dimphase);
  if (w.Timer3.enabled()) s.playCycle = phaseName(w.playphase);
  s.workTimerRunning = w.Timer2a.enabled();
  s.workTimerMinutes = toInt16Nearest(leadingNumber(w.Text2a.text));
  // The cast cuts off a fraction: 12.9 is told as 12.
  s.workTimerTotal = static_cast<int>(leadingNumber(w.Label1_7.caption));
  s.mixer = MixerConnection::nameOf(mixerConnection_.state());
  s.dimLowers = w.dimprograms != 0 ? "programs" : "master";
  return s;
}

}  // namespace tavo
