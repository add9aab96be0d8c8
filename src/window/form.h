// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "window/controls.h"

namespace tavo {

struct MenuItem {
  std::string name;
  std::string caption;
  std::string shortcut;  // "Ctrl+M", or empty
  std::function<void()> onClick;
};

// The state of one window of the program: caption, size, place, controls and menu. Views draw it;
// handlers change it.
class Form : public ModalWindow {
 public:
  explicit Form(std::string caption) : caption(std::move(caption)) {}
  virtual ~Form() override = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  std::string caption;
  std::string title() const override { return caption; }
  int clientWidth = 0;   // twips
  int clientHeight = 0;  // twips
  Font font;
  // Outer place of the window on the screen, in twips; set by code (the view follows it).
  struct Geometry {
    int left = 0, top = 0, width = 0, height = 0;
    bool set = false;
  } geometry;
  std::string menuCaption;
  std::vector<MenuItem> menu;

  const std::vector<Control*>& controls() const { return controls_; }
  Control* find(const std::string& name) const;

  // Asks the view to move the keyboard focus to `control` at its next refresh.
  void setFocus(Control& control) { focusRequest_ = &control; }
  Control* takeFocusRequest() {
    Control* c = focusRequest_;
    focusRequest_ = nullptr;
    return c;
  }

  // A form closed by its own handler (a dialog's OK). The view ends the modal showing.
  void close() { closeRequested_ = true; }
  bool closeRequested() const { return closeRequested_; }

 protected:
  template <typename T>
  T& add(T& control) {
    controls_.push_back(&control);
    return control;
  }

 private:
  std::vector<Control*> controls_;
  Control* focusRequest_ = nullptr;
  bool closeRequested_ = false;
};

}  // namespace tavo
