// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/tray_icon.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/remote_control.h"
#include "ui/form_view.h"

namespace tavo {

namespace {

// A speaker with one sound wave, drawn here so that the icon needs no image plugin.
QIcon drawIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x6f, 0xb8));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setBrush(Qt::white);
    QPainterPath speaker;
    speaker.moveTo(7, 12);
    speaker.lineTo(11, 12);
    speaker.lineTo(17, 7);
    speaker.lineTo(17, 25);
    speaker.lineTo(11, 20);
    speaker.lineTo(7, 20);
    speaker.closeSubpath();
    p.drawPath(speaker);
    // The wave: an arc of 100 degrees around (19, 16), 5 wide and 6 high, as one cubic curve. An
    // arc drawn as such would take sines and cosines, whose code and tables cost a third of a MiB
    // resident for this alone.
    QPainterPath wave;
    wave.moveTo(22.21, 20.60);
    wave.cubicTo(24.60, 18.20, 24.60, 13.80, 22.21, 11.40);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

TrayIcon::TrayIcon(RemoteControl& remote, QWidget& window)
    : remote_(remote), window_(window), menu_(std::make_unique<QMenu>()) {
  icon_ = new QSystemTrayIcon(drawIcon(), this);
  auto run = [this](RemoteAction action) {
    FormView::handle([this, action] { remote_.run(action); });
  };
  QAction* stop = menu_->addAction(QStringLiteral("STOP"));
  // The object names are the keys action() searches by, so they must stay as they are when a
  // caption changes.
  stop->setObjectName(QStringLiteral("stop"));
  connect(stop, &QAction::triggered, this, [run] { run(RemoteAction::Stop); });
  dimCycle_ = menu_->addAction(QStringLiteral("OFF-ON dim"));
  dimCycle_->setObjectName(QStringLiteral("dimCycle"));
  dimCycle_->setCheckable(true);
  connect(dimCycle_, &QAction::triggered, this, [run] { run(RemoteAction::ToggleDimCycle); });
  playCycle_ = menu_->addAction(QStringLiteral("OFF-ON play"));
  playCycle_->setObjectName(QStringLiteral("playCycle"));
  playCycle_->setCheckable(true);
  connect(playCycle_, &QAction::triggered, this, [run] { run(RemoteAction::TogglePlayCycle); });
  menu_->addSeparator();
  showHide_ = menu_->addAction(QStringLiteral("Hide"));
  showHide_->setObjectName(QStringLiteral("showHide"));
  connect(showHide_, &QAction::triggered, this, &TrayIcon::toggleWindow);
  // The tray icon does not take ownership of the menu; menu_ keeps it alive.
  icon_->setContextMenu(menu_.get());
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    // Trigger is a plain click. Other reasons, such as the request for the context menu, must not
    // toggle the window.
    if (why == QSystemTrayIcon::Trigger) toggleWindow();
  });
  // The caption of Show/Hide follows however the window was shown or hidden.
  connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::refresh);
  refresh();
  // Shown whether or not a tray runs now: the toolkit docks it into one that starts later.
  icon_->show();
}

TrayIcon::~TrayIcon() = default;

QAction* TrayIcon::action(const QString& objectName) const {
  return menu_->findChild<QAction*>(objectName);
}

void TrayIcon::toggleWindow() {
  // Qt still counts a minimized window as visible, so both tests are needed: a click on the icon
  // restores a minimized window instead of hiding it.
  if (window_.isVisible() && !window_.isMinimized()) {
    window_.hide();
  } else {
    window_.show();
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.raise();
    window_.activateWindow();
  }
  refresh();
}

void TrayIcon::refresh() {
  const RemoteStatus status = remote_.status();
  const QString tip = QString::fromStdString(statusTooltip(status));
  if (icon_->toolTip() != tip) icon_->setToolTip(tip);
  // A click flips a checkable action by itself, whatever the cycle then does; this sets the check
  // back to the real state. setChecked() does not emit triggered, so no action runs from here.
  dimCycle_->setChecked(status.dimCycle != "off");
  playCycle_->setChecked(status.playCycle != "off");
  const QString showHide = window_.isVisible() && !window_.isMinimized() ? QStringLiteral("Hide")
                                                                         : QStringLiteral("Show");
  if (showHide_->text() != showHide) showHide_->setText(showHide);
}

}  // namespace tavo
