// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>
#include <QWidget>
#include <map>

#include "platform/qt/qt_runtime.h"
#include "window/form.h"

namespace tavo {

class FocusFrame;

// The widgets of one form: one per control, at its place, refreshed from the control's state.
// User input goes to the control's handler; a value set from the state never echoes back.
//
// The text is in the desktop's dialog font at its size, and the places, drawn in twips for the
// design's font, grow with it: the layout scale is how much larger the desktop's text is than the
// design's, so that every caption keeps the room it had.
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
  // A place on the screen: screens do not grow with the font, so 15 twips are one pixel.
  static int screenPx(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
  // The layout scale (1 for text of the design's size) and lengths and places of the form in it.
  double scale() const { return scale_; }
  int px(int twips) const;
  QRect rectOf(const Place& place) const;

 signals:
  // A handler of the form closed it.
  void formClosed();
  // The widgets have been brought in line with the state.
  void refreshed();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QWidget* build(Control& control);
  void applyFonts();
  void layOut();
  int textRight(const Control& label) const;
  int labelGap() const;
  double leastScaleForText() const;
  void growUntilTextFits();
  void keepLabelsClearOfNeighbours();
  void connectLabelsToTheirFields();
  void refreshControl(Control& control, QWidget* widget);

  Form& form_;
  const QFont dialogFont_;
  double scale_;
  std::map<const Control*, QWidget*> widgets_;
  FocusFrame* focusFrame_ = nullptr;
  // The first stop of the tab order, which the window gives the focus when it opens. When it is
  // disabled for a while (the volume controls while the mixer opens) the focus goes on to the next
  // one, and comes back to it when it is enabled again, unless the user has moved it meanwhile.
  QWidget* firstStop_ = nullptr;
  bool disablingControl_ = false;
  bool focusMovedByUser_ = false;
  bool closeSignalled_ = false;
};

// A form's view as its window's content: as large as the view, scrolling where the screen is too
// small for it (a large font on a small screen).
class FormArea : public QScrollArea {
 public:
  FormArea(FormView* view, QWidget* parent);
  FormView* view() const { return view_; }
  // The view's size, up to what the screen has room for besides `frame` (the window's frame,
  // menu bar and the like).
  QSize fittedSize(QSize frame) const;

 private:
  FormView* view_;
};

}  // namespace tavo
