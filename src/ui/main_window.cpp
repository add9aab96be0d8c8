// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QShortcut>

#include "report/work_log_line.h"
#include "ui/form_view.h"
#include "ui/report_window_loader.h"

namespace tavo {

MainWindow::MainWindow(MainController& controller)
    : controller_(controller), form_(controller.form) {
  Form1& form = form_;
  setWindowTitle(QString::fromStdString(form.caption));
  // The form's widgets keep their size inside the area, which scrolls where the screen is too
  // small for them.
  view_ = new FormView(form);
  area_ = new FormArea(view_, this);
  setCentralWidget(area_);
  connect(view_, &FormView::refreshed, this, &MainWindow::applyGeometry);
  // A handler that ends the program closes the window, so the shutdown runs as at the close box.
  connect(view_, &FormView::formClosed, this, &QWidget::close, Qt::QueuedConnection);
  // Alt and the caption's first letter open the menu, as F10 does.
  QMenu* menu = menuBar()->addMenu(QStringLiteral("&") + QString::fromStdString(form.menuCaption));
  menu->setObjectName(QStringLiteral("menu"));
  menu->setWindowTitle(QString::fromStdString(form.menuCaption));  // the name of its popup
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(f10, &QShortcut::activated, this,
          [this, menu] { menuBar()->setActiveAction(menu->menuAction()); });
  for (MenuItem& item : form.menu) {
    QAction* action = menu->addAction(QString::fromStdString(item.caption));
    action->setObjectName(QString::fromStdString(item.name));
    if (!item.shortcut.empty()) {
      action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
      action->setShortcutContext(Qt::ApplicationShortcut);
    }
    connect(action, &QAction::triggered, [&item] { FormView::handle(item.onClick); });
  }
  // The work log as a chart, beside the main window; one at a time, brought up when open.
  QAction* report = menu->addAction(QStringLiteral("report"));
  report->setObjectName(QStringLiteral("report"));
  connect(report, &QAction::triggered, this, [this] {
    auto* window = findChild<QWidget*>(QStringLiteral("reportWindow"), Qt::FindDirectChildrenOnly);
    if (!window) {
      System& system = controller_.desktop().system;
      std::string problem;
      window = createReportWindow(system.executableFolder(), workLogPath(system.programFolder()),
                                  this, problem);
      if (!window) {
        controller_.desktop().dialogs.messageBox({"The report window cannot be opened: " + problem +
                                                      ".\nThe rest of Tavo works without it.",
                                                  BoxStyle::Ok, "", false, true});
        return;
      }
    }
    window->show();
    window->raise();
    window->activateWindow();
  });
  // Fixed single border: the user cannot resize or maximize it.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint | Qt::WindowTitleHint) &
                 ~Qt::WindowMaximizeButtonHint);
  // Room for the window manager's frame, which is not known before the window is shown.
  const QSize frame(16, menuBar()->sizeHint().height() + 48);
  const QSize area = area_->fittedSize(frame);
  // The menu bar takes the height it needs at the window's width (a style may ask more than its
  // size hint says), and the form all the rest.
  setFixedSize(area.width(), area.height() + menuBar()->heightForWidth(area.width()));
  move(FormView::screenPx(form.geometry.left), FormView::screenPx(form.geometry.top));
}

// The dock narrows the window to the width it sets, grown with the layout, and moves it to its
// place on the screen; the height stays, so the column it shows stays whole. What no longer fits
// is cut off at the right edge.
void MainWindow::applyGeometry() {
  const Form::Geometry& g = form_.geometry;
  if (!g.set) return;
  const int frameWidth = frameGeometry().width() - width();
  const QSize inner(view_->px(g.width) - frameWidth, height());
  const QPoint place(FormView::screenPx(g.left), FormView::screenPx(g.top));
  if (size() == inner && pos() == place) return;
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFixedSize(inner);
  move(place);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  controller_.Form_Unload();
  event->accept();
  // Also ends the event loops of any wait or dialog still open inside a handler.
  QApplication::quit();
}

}  // namespace tavo
