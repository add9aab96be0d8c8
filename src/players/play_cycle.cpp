#include "players/play_cycle.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/send_keys.h"
#include "players/music_player_control.h"
#include "players/target_keys.h"
#include "window/form1.h"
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
  return "\"" + label + "\" must be a whole number of minutes.";
}

void tell(Dialogs& dialogs, const std::string& text) {
  MessageBoxRequest box;
  box.text = text;
  dialogs.messageBox(box);
}

}  // namespace

bool PlayCycle::firstPhaseLengthOk(CheckBox& box) {
  if (wholeNumber<std::int16_t>(form_.Text1_4.text)) return true;
  tell(dialogs_, lengthMessage(form_.Label1_4.caption));
  // Set directly: the switch-off path would send the stop keys or command of a cycle that never
  // started.
  box.value = 0;
  return false;
}

void PlayCycle::stopTimerAndSwitchOffDim() {
  form_.Check2.setValue(0);
  form_.Timer3.setEnabled(false);
  form_.Timer3.setInterval(kMinuteMs);
}

void PlayCycle::Check3_Click() {
  Form1& f = form_;
  if (f.Check3.value == 1 && !firstPhaseLengthOk(f.Check3)) return;
  stopTimerAndSwitchOffDim();
  if (f.Check3.value == 1) {
    wamp_.wampcmd(kWampPauseUnpause);
    f.state.playphase = 0;
    f.updatecolor(f.state.playphase);
    f.Timer3.setEnabled(true);
    kcnt3 = wholeNumber<std::int16_t>(f.Text1_4.text).value_or(0);
    cnt3 = 0;
    form_.add2combo();
  } else {
    if (f.state.playphase == 0) wamp_.wampcmd(kWampPauseUnpause);
    f.Timer3.setEnabled(false);
    f.resetcolor();
  }
}

void PlayCycle::Check7_Click() {
  Form1& f = form_;
  if (f.Check7.value == 1 && !firstPhaseLengthOk(f.Check7)) return;
  stopTimerAndSwitchOffDim();
  if (f.Check7.value == 1) {
    sendToTarget("skey1", kStartPauseMs);
    f.state.playphase = 0;
    f.Timer3.setEnabled(true);
    kcnt3 = wholeNumber<std::int16_t>(f.Text1_4.text).value_or(0);
    cnt3 = 0;
    form_.add2combo();
  } else {
    if (f.state.playphase == 0) sendToTarget("skey2", kStartPauseMs);
    f.Timer3.setEnabled(false);
  }
}

void PlayCycle::Timer3_Timer() {
  Form1& f = form_;
  cnt3 = static_cast<std::int16_t>(cnt3 + 1);
  if (cnt3 != kcnt3) return;
  f.state.playphase = static_cast<std::int16_t>(~f.state.playphase);
  f.updatecolor(f.state.playphase);
  const bool toNoDim = f.state.playphase != 0;
  const TextBox& field = toNoDim ? f.Text1_5 : f.Text1_4;
  const std::string& label = toNoDim ? f.Label1_5.caption : f.Label1_4.caption;
  const char* keys = toNoDim ? "skey1" : "skey2";
  const std::optional<std::int16_t> length = wholeNumber<std::int16_t>(field.text);
  // A length that is no number makes a phase that never ends, like a length of 0.
  kcnt3 = length.value_or(0);
  const std::string tag = f.Text2.tooltip;
  if (tag == "wamp") wamp_.wampcmd(kWampPauseUnpause);
  if (tag == "pdvd") sendToTarget(keys, kPhasePauseMs);
  cnt3 = 0;
  if (!length)
    tell(dialogs_, lengthMessage(label) + " This phase lasts until the cycle is switched off.");
}

void PlayCycle::sendToTarget(const std::string& setting, int pauseMs) {
  Form1& f = form_;
  const std::optional<std::int32_t> taskId = taskIdOf(f.Text2.text);
  if (!taskId) {
    tell(dialogs_,
         "\"" + f.Label3.caption + "\" must be the task id of a program; no keys were sent.");
    return;
  }
  if (!keys_.tellReachLimitsOnce()) return;
  const std::string& keys = setting == "skey1" ? f.state.skey1 : f.state.skey2;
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
  f.procid = *taskId;
  windows_.activate(f.procid);
  runtime_.sleep(pauseMs);
  if (parsed.strokes.empty()) return;
  // Keys are sent only for "OFF-ON pdvd" and the target tagged "pdvd".
  if (!keys_.mayType(f.procid, "the video player", kFocusWaitMs)) return;
  windows_.sendKeys(keys);
  keys_.delivered();
}

}  // namespace tavo
