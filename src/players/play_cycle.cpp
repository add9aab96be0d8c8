// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/play_cycle.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/desktop.h"
#include "platform/send_keys.h"
#include "players/target_keys.h"
#include "players/winamp_control.h"
#include "window/numbers.h"

namespace tavo {

namespace {

constexpr int kMinuteMs = 60000;
constexpr int kStartPauseMs = 200;
constexpr int kPhasePauseMs = 1500;
// How long the target's window may take after the pause to hold the focus.
constexpr int kFocusWaitMs = 300;

// A whole number, a fraction taken to the nearest (halves to even), within [lowest, highest].
template <typename Int>
std::optional<Int> wholeNumber(const std::string& text) {
  const std::optional<double> value = strictNumber(text);
  if (!value) return std::nullopt;
  const double r = roundHalfEven(*value);
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(r);
}

std::string lengthMessage(const std::string& label) {
  return "\"" + label + "\" must be a whole number of minutes, such as 3.";
}

void tell(Dialogs& dialogs, const std::string& text) {
  MessageBoxRequest box;
  box.text = text;
  dialogs.messageBox(box);
}

}  // namespace

bool PlayCycle::firstPhaseLengthOk(CheckBox& box) {
  if (wholeNumber<std::int16_t>(window_.Text1_4.text)) return true;
  tell(dialogs_, lengthMessage(window_.Label1_4.caption));
  // Set directly: the switch-off path would send the stop keys or command of a cycle that never
  // started.
  box.value = 0;
  return false;
}

void PlayCycle::stopTimerAndSwitchOffDim() {
  window_.Check2.setValue(0);
  window_.Timer3.setEnabled(false);
  window_.Timer3.setInterval(kMinuteMs);
}

void PlayCycle::Check3_Click() {
  WindowParts& w = window_;
  if (w.Check3.value == 1 && !firstPhaseLengthOk(w.Check3)) return;
  stopTimerAndSwitchOffDim();
  if (w.Check3.value == 1) {
    wamp_.wampcmd(kWampPauseUnpause);
    w.playphase = 0;
    w.phaseHighlight.updatecolor(w.playphase);
    w.Timer3.setEnabled(true);
    kcnt3 = wholeNumber<std::int16_t>(w.Text1_4.text).value_or(0);
    cnt3 = 0;
    w.presets.add2combo();
  } else {
    if (w.playphase == 0) wamp_.wampcmd(kWampPauseUnpause);
    w.Timer3.setEnabled(false);
    w.phaseHighlight.resetcolor();
  }
}

void PlayCycle::Check7_Click() {
  WindowParts& w = window_;
  if (w.Check7.value == 1 && !firstPhaseLengthOk(w.Check7)) return;
  stopTimerAndSwitchOffDim();
  if (w.Check7.value == 1) {
    sendToTarget("skey1", kStartPauseMs);
    w.playphase = 0;
    w.Timer3.setEnabled(true);
    kcnt3 = wholeNumber<std::int16_t>(w.Text1_4.text).value_or(0);
    cnt3 = 0;
    w.presets.add2combo();
  } else {
    if (w.playphase == 0) sendToTarget("skey2", kStartPauseMs);
    w.Timer3.setEnabled(false);
  }
}

void PlayCycle::Timer3_Timer() {
  WindowParts& w = window_;
  cnt3 = static_cast<std::int16_t>(cnt3 + 1);
  if (cnt3 != kcnt3) return;
  w.playphase = static_cast<std::int16_t>(~w.playphase);
  w.phaseHighlight.updatecolor(w.playphase);
  const bool toNoDim = w.playphase != 0;
  const TextBox& field = toNoDim ? w.Text1_5 : w.Text1_4;
  const std::string& label = toNoDim ? w.Label1_5.caption : w.Label1_4.caption;
  const char* keys = toNoDim ? "skey1" : "skey2";
  const std::optional<std::int16_t> length = wholeNumber<std::int16_t>(field.text);
  // A length that is no number makes a phase that never ends, like a length of 0.
  kcnt3 = length.value_or(0);
  const std::string tag = w.Text2.tooltip;
  if (tag == "wamp") wamp_.wampcmd(kWampPauseUnpause);
  if (tag == "pdvd") sendToTarget(keys, kPhasePauseMs);
  cnt3 = 0;
  if (!length)
    tell(dialogs_, lengthMessage(label) + " This phase lasts until the cycle is switched off.");
}

void PlayCycle::sendToTarget(const std::string& setting, int pauseMs) {
  WindowParts& w = window_;
  const std::optional<std::int32_t> taskId = taskIdOf(w.Text2.text);
  if (!taskId) {
    tell(dialogs_,
         "\"" + w.Label3.caption + "\" must be the task id of a program; no keys were sent.");
    return;
  }
  if (!keys_.tellReachLimitsOnce()) return;
  const std::string& keys = setting == "skey1" ? w.skey1 : w.skey2;
  const ParsedKeys parsed = parseSendKeys(keys);
  if (!parsed.ok()) {
    // The setting names the string; the status line has no room to quote it.
    std::string why = parsed.error;
    const std::string quoted = " in \"" + keys + "\"";
    if (why.ends_with(quoted)) why.resize(why.size() - quoted.size());
    keys_.tellOnce("Keys not sent: \"" + setting + "\" (Setup) cannot be typed: it has " + why +
                   ".");
    return;
  }
  w.procid = *taskId;
  windows_.activate(w.procid);
  runtime_.sleep(pauseMs);
  if (parsed.strokes.empty()) return;
  // Keys are sent only for "OFF-ON pdvd" and the target tagged "pdvd".
  if (!keys_.mayType(w.procid, "the video player", kFocusWaitMs)) return;
  windows_.sendKeys(keys);
  keys_.delivered();
}

}  // namespace tavo
