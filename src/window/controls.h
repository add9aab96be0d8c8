// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavo {

// A place in twips: left, top, width, height (15 twips make one pixel at 100 % scale).
struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Font {
  std::string family;    // empty: the dialog font
  double pointSize = 0;  // 0: the dialog font's size
  bool bold = false;
  bool underline = false;
};

struct Label;

// The state of one control of a form. The widgets are a projection of it: the view builds one
// widget per control and refreshes it from here.
struct Control {
  enum class Kind { Button, Label, TextBox, CheckBox, ComboBox, Spinner, Line };

  Control(Kind kind, std::string name, Place place)
      : kind(kind), name(std::move(name)), place(place) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const Kind kind;
  const std::string name;
  Place place;
  std::string tooltip;
  bool enabled = true;
  // Disabled but meant to be read: drawn in normal text, still never typed in or tabbed to.
  bool readout = false;
  Font font;
  // What a screen reader calls the control, and what it says of it beyond the name (empty: the
  // tooltip). Without a name of its own a control is called by the label that names it, else by
  // its caption: see accessibleNameOf.
  std::string accessibleName;
  std::string accessibleDescription;
  const Label* labelledBy = nullptr;
};

struct Button : Control {
  Button(std::string name, std::string caption, Place place)
      : Control(Kind::Button, std::move(name), place), caption(std::move(caption)) {}
  std::string caption;
  bool isDefault = false;
  bool isCancel = false;
  // A button that stays pressed while what it started holds (a pause): the state a screen reader
  // tells, whatever the caption shows.
  bool toggle = false;
  bool pressed = false;
  std::function<void()> onClick;
  void click() {
    if (onClick) onClick();
  }
};

struct Label : Control {
  Label(std::string name, std::string caption, Place place)
      : Control(Kind::Label, std::move(name), place), caption(std::move(caption)) {}
  std::string caption;
  std::function<void()> onClick;
  void click() {
    if (onClick) onClick();
  }
};

// The system colour of window backgrounds.
constexpr std::uint32_t kWindowBackground = 0xFFFFFFFF;

struct TextBox : Control {
  TextBox(std::string name, std::string text, Place place)
      : Control(Kind::TextBox, std::move(name), place), text(std::move(text)) {}
  std::string text;
  // 0xBBGGRR, or kWindowBackground.
  std::uint32_t backColor = kWindowBackground;
  bool multiLine = false;
  bool scrollBars = false;
};

struct CheckBox : Control {
  CheckBox(std::string name, std::string caption, Place place)
      : Control(Kind::CheckBox, std::move(name), place), caption(std::move(caption)) {}
  std::string caption;
  int value = 0;  // 0 unticked, 1 ticked, 2 greyed
  std::function<void()> onClick;

  // The user's click: flips between ticked and unticked.
  void click() { setValue(value == 1 ? 0 : 1); }
  // A value set from code runs the click handling exactly when it changes.
  void setValue(int newValue) {
    if (newValue == value) return;
    value = newValue;
    if (onClick) onClick();
  }
};

struct ComboBox : Control {
  ComboBox(std::string name, Place place) : Control(Kind::ComboBox, std::move(name), place) {}
  std::string text;
  std::vector<std::string> items;
  bool sorted = false;
  bool editable = true;  // a text the user can type over; otherwise a plain drop-down list
  std::function<void(int index)> onPick;

  void addItem(const std::string& item);
  void removeItem(int index);
  // The user picks an entry: it becomes the text and the pick handler runs.
  void pick(int index);
};

// An up-down spinner bound to a text box.
struct Spinner : Control {
  Spinner(std::string name, TextBox& buddy, Place place)
      : Control(Kind::Spinner, std::move(name), place), buddy(buddy) {}
  TextBox& buddy;
  int minimum = 0;
  int maximum = 30;
  void up();
  void down();
  // The number the arrows step from: the field's, held between the bounds.
  int value() const;
  void setValue(int value);
  // The names of its two arrows, after the field they step.
  std::string upName() const;
  std::string downName() const;
};

// A horizontal separator line from (left, top) over `width`.
struct LineShape : Control {
  LineShape(std::string name, Place place) : Control(Kind::Line, std::move(name), place) {}
};

// The caption of a button, label or check box; empty for the other kinds.
std::string captionOf(const Control& control);

// The name a screen reader reads for `control`: its own, else the caption of the label that names
// it, else its caption; runs of blanks are read as one ("scan        duration [sec]").
std::string accessibleNameOf(const Control& control);

}  // namespace tavo
