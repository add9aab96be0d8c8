// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include "app/main_controller.h"

namespace tavo {

class FormArea;
class FormView;

// The main window on the desktop: the form's widgets, its menu with shortcuts, and the close.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainController& controller);

  FormView& view() const { return *view_; }
  // Follows a place and size the program set (the dock button).
  void applyGeometry();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MainController& controller_;
  Form1& form_;
  FormView* view_;
  FormArea* area_;
};

}  // namespace tavo
