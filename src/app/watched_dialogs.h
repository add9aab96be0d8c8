// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/desktop.h"

namespace tavo {

// The desktop's dialogs as the window's features see them, watched: how many modal boxes and
// forms are open (behind one, nothing of the window can be pressed), and which message box a
// remote press made its handler show.
class WatchedDialogs : public Dialogs {
 public:
  explicit WatchedDialogs(Dialogs& dialogs) : dialogs_(dialogs) {}

  BoxAnswer messageBox(const MessageBoxRequest& request) override;
  std::string inputBox(const std::string& prompt, const std::string& defaultText) override;
  void showModal(ModalWindow& window) override;

  bool anyOpen() const { return open_ > 0; }
  // Runs with the next message box, once, before the box is shown.
  std::function<void(const MessageBoxRequest& request)> beforeNextMessageBox;

 private:
  Dialogs& dialogs_;
  int open_ = 0;
};

// `desktop` with its dialogs and its launcher replaced.
Desktop withDialogs(const Desktop& desktop, Dialogs& dialogs, Launcher& launcher);

}  // namespace tavo
