// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace tavo {

class RemoteControl;

// The icon in the desktop's tray: its tooltip tells what runs, its menu has STOP, the two cycles
// and Show/Hide of the window. A tray that starts later gets it too.
class TrayIcon : public QObject {
  Q_OBJECT

 public:
  TrayIcon(RemoteControl& remote, QWidget& window);
  ~TrayIcon() override;

  // Brings the tooltip and the menu's checks in line with what runs.
  void refresh();

  QSystemTrayIcon& icon() const { return *icon_; }
  QMenu& menu() const { return *menu_; }
  QAction* action(const QString& objectName) const;

 private:
  void toggleWindow();

  RemoteControl& remote_;
  QWidget& window_;
  std::unique_ptr<QMenu> menu_;
  QSystemTrayIcon* icon_;
  QAction* dimCycle_;
  QAction* playCycle_;
  QAction* showHide_;
};

}  // namespace tavo
