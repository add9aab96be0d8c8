// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/desktop.h"

namespace tavo {

// The main window's attention state and restore, through the X server.
class X11Shell : public WindowShell {
 public:
  void setMainWindow(QWidget* window) { window_ = window; }
  void flashWindow() override;
  void clearFlash() override;
  void restoreWindow() override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace tavo
