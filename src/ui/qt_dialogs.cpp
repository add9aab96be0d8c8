// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_dialogs.h"

#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/form_view.h"
#include "window/form.h"

namespace tavo {

namespace {

const QString kProgramTitle = QStringLiteral("Tavo");

// A modal dialog around one form; it ends when the form's own handler closes it.
class FormDialog : public QDialog {
 public:
  FormDialog(Form& form, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromStdString(form.caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new FormView(form);
    auto* area = new FormArea(view_, this);
    area->setFixedSize(area->fittedSize(QSize(16, 48)));
    layout->addWidget(area);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter and Esc press the default and cancel buttons of the form.
    for (Control* control : form.controls()) {
      if (control->kind != Control::Kind::Button) continue;
      auto* button = static_cast<Button*>(control);
      if (button->isDefault) defaultButton_ = button;
      if (button->isCancel) cancelButton_ = button;
    }
    // A fixed dialog: no minimize or maximize button, and no close box when the form closes itself.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!cancelButton_) flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    connect(view_, &FormView::formClosed, this, [this] { done(QDialog::Accepted); });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    Button* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Enter presses the button that has the focus, else the default one.
      if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
      }
      target = defaultButton_;
    }
    if (event->key() == Qt::Key_Escape) target = cancelButton_;
    if (target) {
      FormView::handle([target] { target->click(); });
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void reject() override {
    // The window's close box without a cancel button of the form's own.
    if (cancelButton_) {
      FormView::handle([this] { cancelButton_->click(); });
      return;
    }
    QDialog::reject();
  }

 private:
  FormView* view_ = nullptr;
  Button* defaultButton_ = nullptr;
  Button* cancelButton_ = nullptr;
};

}  // namespace

BoxAnswer QtDialogs::messageBox(const MessageBoxRequest& request) {
  FormView::refreshAll();
  QMessageBox box(mainWindow_);
  box.setWindowTitle(request.title.empty() ? kProgramTitle : QString::fromStdString(request.title));
  box.setText(QString::fromStdString(request.text));
  box.setIcon(request.errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon);
  if (request.style == BoxStyle::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  if (request.systemModal) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  const int answer = box.exec();
  if (request.style == BoxStyle::YesNo)
    return answer == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
  return BoxAnswer::Ok;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& defaultText) {
  FormView::refreshAll();
  bool ok = false;
  const QString text =
      QInputDialog::getText(mainWindow_, kProgramTitle, QString::fromStdString(prompt),
                            QLineEdit::Normal, QString::fromStdString(defaultText), &ok);
  return ok ? text.toStdString() : std::string();
}

void QtDialogs::showModal(ModalWindow& window) {
  // Every modal window of the program is one of its forms.
  auto& form = dynamic_cast<Form&>(window);
  FormView::refreshAll();
  if (form.closeRequested()) return;
  FormDialog dialog(form, mainWindow_);
  dialog.exec();
}

}  // namespace tavo
