#include "app/mixer_connection.h"

#include <algorithm>

#include "app/crash_restore.h"
#include "window/form1.h"
#include "window/master_volume.h"

namespace tavo {

namespace {
constexpr int kFirstRetrySeconds = 2;
constexpr int kLongestRetrySeconds = 30;
}  // namespace

MixerConnection::MixerConnection(Form1& form, Module2& module2, CrashRestore& crashRestore)
    : form_(form), module2_(module2), crashRestore_(crashRestore) {}

MixerConnection::~MixerConnection() { stop(); }

void MixerConnection::start() {
  enableVolumeControls(false);
  attempt();
}

void MixerConnection::stop() {
  if (retry_) form_.desktop.runtime.stopTimer(*retry_);
  retry_.reset();
}

std::string MixerConnection::state() const {
  if (open_) return "open";
  return opening_ && retrySeconds_ == 0 ? "waiting" : "none";
}

std::optional<std::string> MixerConnection::problem() const {
  const std::string now = state();
  if (now == "open") return std::nullopt;
  if (now == "waiting") return "Tavo is still waiting for the sound server";
  return "Tavo has no mixer: the sound server could not be reached";
}

void MixerConnection::attempt() {
  opening_ = true;
  if (retrySeconds_ == 0) showNote(kWaitingNote);
  form_.desktop.mixer.beginOpening(0, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) ready();
  });
}

void MixerConnection::ready() {
  opening_ = false;
  if (form_.unloaded()) return;
  if (!module2_.mixopen(0)) {
    showNote(kFailedNote);
    retryLater();
    return;
  }
  open_ = true;
  showNote("");
  // Nothing else changes these two while they are greyed: the busy lock moves only when a dim
  // ends, or at STOP once a scan has run, and neither can happen before the first dim.
  enableVolumeControls(true);
  crashRestore_.recover();
}

void MixerConnection::retryLater() {
  retrySeconds_ =
      std::min(retrySeconds_ == 0 ? kFirstRetrySeconds : retrySeconds_ * 2, kLongestRetrySeconds);
  retry_ = form_.desktop.runtime.startTimer(retrySeconds_ * 1000, [this] {
    stop();
    attempt();
  });
}

void MixerConnection::showNote(const std::string& note) {
  // Another note (a level put back) is left alone.
  if (form_.statusLine.caption == note_ || form_.statusLine.caption.empty())
    form_.statusLine.caption = note;
  note_ = note;
}

void MixerConnection::enableVolumeControls(bool enabled) {
  form_.Command2.enabled = enabled;
  form_.Check2.enabled = enabled;
}

}  // namespace tavo
