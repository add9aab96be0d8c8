// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/winamp_control.h"

#include <string>

#include "platform/desktop.h"

namespace tavo {

namespace {
constexpr const char* kPlayerWindowClass = "Winamp v1.x";
constexpr int kLookIntervalMs = 250;
constexpr int kLooksAfterStart = 40;  // 10 seconds
}  // namespace

bool WinAMP_Control::findwamp() {
  PlayerRemote& player = player_;
  // The command line may have changed in Setup since the start.
  player.expectPlayer(lastTaskId_, window_.wamppath, awaitingStart_);
  wamphnd = player.findWindow(kPlayerWindowClass);
  return wamphnd != 0;
}

void WinAMP_Control::wampcmd(std::int32_t id) {
  if (wamphnd != 0) {
    player_.sendCommand(wamphnd, id);
    return;
  }
  MessageBoxRequest box;
  box.text = "WinAMP window not found yet...";
  box.title = "WinAMP Not Found";
  box.errorIcon = true;
  dialogs_.messageBox(box);
}

bool WinAMP_Control::startwamp() {
  const std::int32_t taskId = launcher_.startProgram(window_.wamppath);
  window_.Text2b.text = std::to_string(taskId);
  lastTaskId_ = taskId;
  return taskId != 0;
}

bool WinAMP_Control::findwampAfterStart() {
  Runtime& runtime = runtime_;
  PlayerRemote& player = player_;
  // Until the wait's last look, another player that only has the same name is not taken: Play
  // and pause would reach the user's own player while the started one plays on.
  awaitingStart_ = true;
  bool found = findwamp();
  if (found && player.isExpectedPlayer(wamphnd)) {
    awaitingStart_ = false;
    return true;
  }

  // A second click would start a second player while this one is awaited.
  const bool wasEnabled = window_.Command7.enabled;
  window_.Command7.enabled = false;
  bool lookDue = false;
  const Runtime::TimerId timer =
      runtime.startTimer(kLookIntervalMs, [&lookDue] { lookDue = true; });
  for (int looks = 0; looks < kLooksAfterStart; ++looks) {
    while (!lookDue && !window_.shutdown.unloaded()) runtime.waitForEvents(1.0);
    if (window_.shutdown.unloaded()) break;
    lookDue = false;
    awaitingStart_ = looks + 1 < kLooksAfterStart;
    found = findwamp();
    if (found && player.isExpectedPlayer(wamphnd)) break;
  }
  runtime.stopTimer(timer);
  awaitingStart_ = false;
  if (window_.shutdown.unloaded()) return false;
  window_.Command7.enabled = wasEnabled;
  return found;
}

}  // namespace tavo
