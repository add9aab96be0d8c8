// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/watched_dialogs.h"

#include <utility>

namespace tavo {

namespace {

// Counts a modal open for its lifetime, also when a handler inside it ends the program's run.
class OpenModal {
 public:
  explicit OpenModal(int& open) : open_(open) { ++open_; }
  ~OpenModal() { --open_; }
  OpenModal(const OpenModal&) = delete;
  OpenModal& operator=(const OpenModal&) = delete;

 private:
  int& open_;
};

}  // namespace

BoxAnswer WatchedDialogs::messageBox(const MessageBoxRequest& request) {
  // The hook is emptied before it is called, so it runs once and may install a successor that this
  // call leaves in place.
  if (auto tell = std::exchange(beforeNextMessageBox, nullptr)) tell(request);
  const OpenModal open(open_);
  return dialogs_.messageBox(request);
}

std::string WatchedDialogs::inputBox(const std::string& prompt, const std::string& defaultText) {
  const OpenModal open(open_);
  return dialogs_.inputBox(prompt, defaultText);
}

void WatchedDialogs::showModal(ModalWindow& window) {
  const OpenModal open(open_);
  dialogs_.showModal(window);
}

Desktop withDialogs(const Desktop& desktop, Dialogs& dialogs, Launcher& launcher) {
  return Desktop{desktop.runtime, dialogs,          launcher,       desktop.windows,
                 desktop.shell,   desktop.player,   desktop.sound,  desktop.mixer,
                 desktop.system,  desktop.notifier, desktop.streams};
}

}  // namespace tavo
