// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace tavo::test {

// The font and the palette the desktop hands the program, as its platform theme does, for as
// long as the object lives.
class DesktopFont {
 public:
  explicit DesktopFont(const QFont& font) : before_(QApplication::font()) {
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(before_); }
  DesktopFont(const DesktopFont&) = delete;
  DesktopFont& operator=(const DesktopFont&) = delete;

 private:
  QFont before_;
};

class DesktopPalette {
 public:
  explicit DesktopPalette(const QPalette& palette) : before_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~DesktopPalette() { QApplication::setPalette(before_); }
  DesktopPalette(const DesktopPalette&) = delete;
  DesktopPalette& operator=(const DesktopPalette&) = delete;

 private:
  QPalette before_;
};

// A dark palette as desktops ship them: light text on dark grey, a blue selection.
inline QPalette darkPalette() {
  QPalette p;
  const QColor window(42, 46, 50), base(27, 30, 32), text(239, 240, 241), button(49, 54, 59);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(61, 174, 233));
  p.setColor(QPalette::HighlightedText, text);
  p.setColor(QPalette::Mid, QColor(80, 86, 92));
  p.setColor(QPalette::ToolTipBase, button);
  p.setColor(QPalette::ToolTipText, text);
  return p;
}

}  // namespace tavo::test
