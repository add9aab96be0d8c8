#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>

#include "report/work_log_line.h"
#include "ui/form_view.h"
#include "ui/report_window_loader.h"

namespace tavo {

MainWindow::MainWindow(MainController& controller)
    : controller_(controller), form_(controller.form) {
  Form1& form = form_;
  setWindowTitle(QString::fromStdString(form.caption));
  // The form's widgets keep their size inside a plain area, so a narrower window cuts them off.
  auto* area = new QWidget(this);
  view_ = new FormView(form, area);
  setCentralWidget(area);
  connect(view_, &FormView::refreshed, this, &MainWindow::applyGeometry);
  // A handler that ends the program closes the window, so the shutdown runs as at the close box.
  connect(view_, &FormView::formClosed, this, &QWidget::close, Qt::QueuedConnection);
  QMenu* menu = menuBar()->addMenu(QString::fromStdString(form.menuCaption));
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
  setFixedSize(view_->width(), view_->height() + menuBar()->sizeHint().height());
  move(FormView::px(form.geometry.left), FormView::px(form.geometry.top));
}

void MainWindow::applyGeometry() {
  const Form::Geometry& g = form_.geometry;
  if (!g.set) return;
  const int frameWidth = frameGeometry().width() - width();
  const int frameHeight = frameGeometry().height() - height();
  const QSize inner(FormView::px(g.width) - frameWidth, FormView::px(g.height) - frameHeight);
  if (size() == inner && pos() == QPoint(FormView::px(g.left), FormView::px(g.top))) return;
  setFixedSize(inner);
  move(FormView::px(g.left), FormView::px(g.top));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  controller_.Form_Unload();
  event->accept();
  // Also ends the event loops of any wait or dialog still open inside a handler.
  QApplication::quit();
}

}  // namespace tavo
