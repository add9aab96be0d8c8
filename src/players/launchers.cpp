// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/launchers.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop.h"
#include "platform/runtime.h"
#include "volume/module2.h"
#include "volume/program_streams.h"
#include "window/module1.h"

namespace tavo {

namespace {
constexpr const char* kRadioRestore = "call radio";
constexpr int kStartPauseMs = 3000;
// How long the window's events may wait while the focus is watched.
constexpr int kFocusLookMs = 50;
}  // namespace

std::string Launchers::startFailedText(const std::string& button, const std::string& commandLine) {
  if (commandLine.find_first_not_of(" \t") == std::string::npos)
    return "\"" + button + "\" has no command line to start.";
  return "\"" + button + "\" could not start:\n" + commandLine;
}

std::int32_t Launchers::start(const char* button, const std::string& commandLine) {
  const std::int32_t taskId = launcher_.startProgram(commandLine);
  if (taskId != 0) return taskId;
  MessageBoxRequest box;
  box.text = startFailedText(button, commandLine);
  box.errorIcon = true;
  dialogs_.messageBox(box);
  return 0;
}

void Launchers::Command3_Click() {
  WindowParts& w = window_;
  // Nothing started: the target stays what it was.
  const std::int32_t taskId = start("call flyTV", w.tvpath);
  if (taskId == 0) return;
  w.procid = taskId;
  // The pause in which the program shows its window; started without focus, so if the new window
  // takes it, it comes back here at once.
  windows_.keepFocusFrom(taskId, 3000);
  w.Text2.text = std::to_string(w.procid);
  w.Text2.tooltip = "tv";
  w.Text4 = "1";
}

void Launchers::Command6_Click() {
  WindowParts& w = window_;
  // With the programs chosen, the radio's own stream is held at 1 % as it appears, with the
  // others the program drives.
  const bool onStreams = volume_.holdsStreams();
  // A level that could not be read is none to give back: the program starts, the volume is left
  // alone.
  const std::optional<int> read = onStreams ? std::optional<int>(100) : module2_.readUserLevel();
  if (onStreams) {
    w.restoresOnClose.set(kRadioRestore, [this] { volume_.streams().setLevel(100); });
    volume_.streams().setLevel(1);
  } else if (read) {
    w.savedvol = *read;
    const int saved = w.savedvol;
    // Neither closing the window nor a crash during the wait may leave the speakers at 1 %.
    w.restoresOnClose.set(kRadioRestore, saved, [this, saved] { module2_.setvol(0, saved); });
    module2_.setvol(0, 1);
  }
  const std::int32_t taskId = launcher_.startProgram(w.radiopath);
  if (taskId == 0) {
    // The level goes back before the user reads why.
    if (onStreams)
      volume_.streams().setLevel(100);
    else if (read)
      module2_.setvol(0, *read);
    w.restoresOnClose.clear(kRadioRestore);
    MessageBoxRequest box;
    box.text = startFailedText("call radio", w.radiopath);
    box.errorIcon = true;
    dialogs_.messageBox(box);
    return;
  }
  w.procid = taskId;
  waitKeepingFocus(taskId);
  if (w.shutdown.unloaded()) return;
  // The started program's id, even if a scan step inside the wait reloaded `procid` from `Text2`.
  w.procid = taskId;
  w.Text2.text = std::to_string(taskId);
  if (onStreams)
    volume_.streams().setLevel(100);
  else if (read)
    module2_.setvol(0, w.savedvol);
  w.restoresOnClose.clear(kRadioRestore);
  w.Text4 = "2";
  keepFocusForTheRest(taskId);
}

void Launchers::Command10_Click() {
  WindowParts& w = window_;
  const std::int32_t taskId = start("call pdvd", w.playerpath);
  if (taskId == 0) return;
  w.procid = taskId;
  waitKeepingFocus(taskId);
  if (w.shutdown.unloaded()) return;
  w.procid = taskId;
  w.Text2.text = std::to_string(taskId);
  w.Text2.tooltip = "pdvd";
  keepFocusForTheRest(taskId);
}

void Launchers::waitKeepingFocus(std::int32_t taskId) {
  focusKeptMs_ = 0;
  window_.module1.waitsec(kStartPauseMs / 1000, [this, taskId](double maxSeconds) {
    const int ms = std::clamp(static_cast<int>(maxSeconds * 1000), 0, kFocusLookMs);
    windows_.keepFocusFrom(taskId, ms);
    focusKeptMs_ += ms;
    runtime_.pumpEvents();
  });
}

void Launchers::keepFocusForTheRest(std::int32_t taskId) {
  while (focusKeptMs_ < kStartPauseMs && !window_.shutdown.unloaded()) {
    const int ms = std::min(kFocusLookMs, kStartPauseMs - focusKeptMs_);
    windows_.keepFocusFrom(taskId, ms);
    focusKeptMs_ += ms;
    runtime_.pumpEvents();
  }
}

}  // namespace tavo
