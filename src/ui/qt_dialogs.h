// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/desktop.h"

namespace tavo {

// Message boxes, input boxes and the program's modal forms as Qt dialogs over the main window.
class QtDialogs : public Dialogs {
 public:
  void setMainWindow(QWidget* window) { mainWindow_ = window; }

  BoxAnswer messageBox(const MessageBoxRequest& request) override;
  std::string inputBox(const std::string& prompt, const std::string& defaultText) override;
  void showModal(ModalWindow& window) override;

 private:
  QPointer<QWidget> mainWindow_;
};

}  // namespace tavo
