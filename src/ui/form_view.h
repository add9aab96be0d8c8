#pragma once

#include <QWidget>
#include <map>

#include "platform/qt/qt_runtime.h"
#include "window/form.h"

namespace tavo {

// The widgets of one form: one per control, at its place, refreshed from the control's state.
// User input goes to the control's handler; a value set from the state never echoes back.
class FormView : public QWidget {
  Q_OBJECT

 public:
  explicit FormView(Form& form, QWidget* parent = nullptr);
  ~FormView() override;

  Form& form() const { return form_; }
  QWidget* widgetFor(const Control& control) const;

  // Brings every widget in line with its control's state.
  void refresh();
  // Refreshes every form view that is open: after a handler ran, and before the program waits.
  static void refreshAll();
  // Runs a handler of the program's, then shows what it changed.
  static void handle(const std::function<void()>& handler);
  // Makes the runtime's timer ticks run as handlers, and has the views drawn before every wait.
  static void attachRuntime(QtRuntime& runtime);

  static constexpr int kTwipsPerPixel = 15;
  static int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
  static QFont fontFor(const Font& font, const Font& formFont);

 signals:
  // A handler of the form closed it.
  void formClosed();
  // The widgets have been brought in line with the state.
  void refreshed();

 private:
  QWidget* build(Control& control);
  void keepLabelsClearOfNeighbours();
  void refreshControl(Control& control, QWidget* widget);

  Form& form_;
  std::map<const Control*, QWidget*> widgets_;
  bool closeSignalled_ = false;
};

}  // namespace tavo
