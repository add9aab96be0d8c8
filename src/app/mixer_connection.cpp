// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mixer_connection.h"

#include <algorithm>

#include "app/crash_restore.h"
#include "platform/mixer.h"
#include "volume/module2.h"

namespace tavo {

namespace {
constexpr int kFirstRetrySeconds = 2;
constexpr int kLongestRetrySeconds = 30;
}  // namespace

MixerConnection::MixerConnection(WindowParts window, Module2& module2, CrashRestore& crashRestore,
                                 Mixer& mixer, Runtime& runtime)
    : window_(window),
      module2_(module2),
      crashRestore_(crashRestore),
      mixer_(mixer),
      runtime_(runtime) {}

MixerConnection::~MixerConnection() { stop(); }

void MixerConnection::showWaiting() {
  // Told as waiting from now on, by the remote as by the window.
  opening_ = true;
  enableVolumeControls(false);
  showNote(kWaitingNote);
}

void MixerConnection::start() {
  mixer_.setStallHandler([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) stalled();
  });
  mixer_.setLossHandler([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) lost();
  });
  enableVolumeControls(false);
  attempt();
}

void MixerConnection::stop() {
  if (retry_) runtime_.stopTimer(*retry_);
  retry_.reset();
}

MixerConnection::State MixerConnection::state() const {
  if (open_) return State::Open;
  if (stalled_) return State::NotAnswering;
  if (lost_) return State::None;
  return opening_ && retrySeconds_ == 0 ? State::Waiting : State::None;
}

const char* MixerConnection::nameOf(State state) {
  switch (state) {
    case State::Open:
      return "open";
    case State::Waiting:
      return "waiting";
    case State::NotAnswering:
      return "not answering";
    case State::None:
      break;
  }
  return "none";
}

std::optional<std::string> MixerConnection::problem() const {
  switch (state()) {
    case State::Open:
      return std::nullopt;
    case State::Waiting:
      return "Tavo is still waiting for the sound server";
    case State::NotAnswering:
      return "the sound server does not answer";
    case State::None:
      break;
  }
  if (lost_) return "the sound server has gone; Tavo waits for it to come back";
  return "Tavo has no mixer: the sound server could not be reached";
}

void MixerConnection::attempt() {
  opening_ = true;
  if (retrySeconds_ == 0 && !stalled_ && !lost_) showNote(kWaitingNote);
  mixer_.beginOpening(0, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) ready();
  });
}

void MixerConnection::ready() {
  opening_ = false;
  // The sound server has answered, if only to refuse.
  stalled_ = false;
  if (window_.shutdown.unloaded()) return;
  if (!module2_.mixopen(0)) {
    showNote(lost_ ? kLostNote : kFailedNote);
    retryLater();
    return;
  }
  open_ = true;
  stalled_ = false;
  lost_ = false;
  retrySeconds_ = 0;
  showNote("");
  // Nothing else changes these two while they are greyed: the busy lock moves only when a dim
  // ends, or at STOP once a scan has run, and neither can happen before the first dim.
  enableVolumeControls(true);
  crashRestore_.recover();
}

void MixerConnection::stalled() {
  if (!open_ || window_.shutdown.unloaded()) return;
  open_ = false;
  stalled_ = true;
  module2_.mixclose();
  crashRestore_.suspend();
  enableVolumeControls(false);
  showNote(kNotAnsweringNote);
  // The opening waits behind the unanswered call, so it ends when the server answers again.
  stop();
  attempt();
}

void MixerConnection::lost() {
  if (!open_ || window_.shutdown.unloaded()) return;
  open_ = false;
  lost_ = true;
  module2_.mixclose();
  crashRestore_.suspend();
  enableVolumeControls(false);
  showNote(kLostNote);
  // Tried again at once, then less often the longer the server stays away.
  stop();
  retrySeconds_ = 0;
  attempt();
}

void MixerConnection::retryLater() {
  retrySeconds_ =
      std::min(retrySeconds_ == 0 ? kFirstRetrySeconds : retrySeconds_ * 2, kLongestRetrySeconds);
  retry_ = runtime_.startTimer(retrySeconds_ * 1000, [this] {
    stop();
    attempt();
  });
}

void MixerConnection::showNote(const std::string& note) {
  // Another note (a level put back) is left alone.
  if (window_.statusLine.caption == note_ || window_.statusLine.caption.empty())
    window_.statusLine.caption = note;
  note_ = note;
}

void MixerConnection::enableVolumeControls(bool enabled) {
  window_.Command2.enabled = enabled;
  window_.Check2.enabled = enabled;
}

}  // namespace tavo
