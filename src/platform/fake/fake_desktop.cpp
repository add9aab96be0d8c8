// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/fake_desktop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/append_line.h"
#include "platform/file_storage.h"

namespace tavo {

// Plays the desktop's part in tests: many calls are recorded, and answers come from queues and
// fields that a test fills beforehand. Dialogs, windows and the player share a virtual clock, so
// time spent in a box or a focus wait also moves the stamps of later events. File operations
// instead reach the real disk, through the storage helpers.
BoxAnswer FakeDialogs::messageBox(const MessageBoxRequest& request) {
  boxes.push_back({runtime_.now(), request});
  if (secondsPerBox > 0) runtime_.runFor(secondsPerBox);
  BoxAnswer answer = request.style == BoxStyle::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  return answer;
}

std::string FakeDialogs::inputBox(const std::string& prompt, const std::string& defaultText) {
  prompts.push_back(prompt);
  defaults.push_back(defaultText);
  // The offered default is only recorded: without a queued input the box acts as cancelled.
  if (inputs.empty()) return {};
  std::string text = inputs.front();
  inputs.pop_front();
  return text;
}

void FakeDialogs::showModal(ModalWindow& window) {
  formsShown.push_back(window.title());
  if (formScripts.empty()) return;
  // Taken off the queue before it runs, so a script that opens another form gets the next script,
  // not itself.
  auto script = std::move(formScripts.front());
  formScripts.pop_front();
  script(window);
}

std::int32_t FakeLauncher::startProgram(const std::string& commandLine) {
  started.push_back(commandLine);
  // Hands out 4000, then 4001; a 0 is never incremented, so failing starts keep failing.
  return nextTaskId == 0 ? 0 : nextTaskId++;
}

void FakeWindows::activate(std::int32_t taskId) {
  events.push_back({runtime_.now(), "activate " + std::to_string(taskId)});
}

KeyTarget FakeWindows::waitForFocus(std::int32_t taskId, int waitMs) {
  if (!focusOf) return KeyTarget::Focused;
  const KeyTarget now = focusOf(taskId);
  // Only NotFocused costs virtual time; the other answers return at once.
  if (now != KeyTarget::NotFocused) return now;
  runtime_.sleep(waitMs);
  return focusOf(taskId);
}

void FakeWindows::sendKeys(const std::string& keys) {
  events.push_back({runtime_.now(), "keys " + keys});
}

void FakeWindows::keyPress(int virtualKey) {
  events.push_back({runtime_.now(), "key " + std::to_string(virtualKey)});
}

void FakeWindows::keepFocusFrom(std::int32_t taskId, int waitMs) {
  events.push_back({runtime_.now(), "keep focus from " + std::to_string(taskId)});
  runtime_.sleep(waitMs);
}

std::int32_t FakePlayer::findWindow(const std::string& windowClass) {
  lookedUp.push_back(windowClass);
  // With handle 7 listed in `others`, this answers 0 while `startedOnly_` is set and 7 once it is
  // cleared.
  if (startedOnly_ && !isExpectedPlayer(handle)) return 0;
  return handle;
}

void FakeShell::flashWindow() {
  flashes.push_back(now());
  urgent = !urgent;
}

void FakeShell::clearFlash() {
  clears.push_back(now());
  urgent = false;
}

void FakeShell::restoreWindow() {
  if (!minimized) return;
  minimized = false;
  restores.push_back(now());
}

bool FakeSystem::appendLine(const std::string& path, const std::string& text, std::string* reason) {
  // Recorded before the write, so the list also holds lines whose write failed.
  appended.emplace_back(path, text);
  return appendLineToFile(path, text, reason);
}

FileRead FakeSystem::readFile(const std::string& path, std::size_t maxBytes) {
  return readWholeFile(path, maxBytes);
}

bool FakeSystem::fileExists(const std::string& path) { return fileExistsAt(path); }

std::optional<std::string> FakeSystem::whyNotReplaceable(const std::string& path) {
  return tavo::whyNotReplaceable(path);
}

bool FakeSystem::replaceFile(const std::string& path, const std::string& bytes,
                             std::string* reason) {
  // Decided before the disk is touched, so a simulated failure leaves the old file as it was.
  if (replaceFails) {
    if (reason) *reason = *replaceFails;
    return false;
  }
  return replaceFileAtomically(path, bytes, reason);
}

void FakeSystem::removeStaleTemporaries(const std::string& path) { removeStaleTemporariesOf(path); }

void FakeSystem::removeFile(const std::string& path) { std::remove(path.c_str()); }

std::optional<bool> FakeSystem::stillRuns(const ProcessStamp& other) {
  if (other.machine != process.machine) return std::nullopt;
  // Equality covers every field of the stamp: pid 4242 started at 200 is not this process, started
  // at 100, and counts as ended unless listed in `running`.
  return other == process || std::find(running.begin(), running.end(), other) != running.end();
}

std::optional<std::uint32_t> FakeSystem::volumeSerial(const std::string& root) {
  serialQueries.push_back(root);
  auto it = serials.find(root);
  // A root stored with an empty value gives the same answer as a missing one.
  if (it == serials.end()) return std::nullopt;
  return it->second;
}

}  // namespace tavo
