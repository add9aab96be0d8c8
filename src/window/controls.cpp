// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/controls.h"

#include <algorithm>

#include "window/numbers.h"

namespace tavo {

// Edits the lists, numbers and spoken names in the controls' state. A spinner stores no number:
// each step parses its buddy's text, clamps it and writes it back as text. The arrows' names build
// on the buddy's spoken name.
void ComboBox::addItem(const std::string& item) {
  if (sorted) {
    // The search needs items already in order, so sorted must be set before the first item; a
    // duplicate lands after its equals.
    items.insert(std::upper_bound(items.begin(), items.end(), item), item);
  } else {
    items.push_back(item);
  }
}

void ComboBox::removeItem(int index) {
  if (index >= 0 && index < static_cast<int>(items.size())) items.erase(items.begin() + index);
}

void ComboBox::pick(int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  text = items[static_cast<std::size_t>(index)];
  if (onPick) onPick(index);
}

int Spinner::value() const {
  const double n = leadingNumber(buddy.text);
  // Clamped before the cast, since a double beyond int's range would make it undefined. With
  // bounds 0 and 30, a field of 45 reads as 30, so down() gives 29.
  return static_cast<int>(
      std::clamp(n, static_cast<double>(minimum), static_cast<double>(maximum)));
}

void Spinner::setValue(int newValue) {
  buddy.text = std::to_string(std::clamp(newValue, minimum, maximum));
}

void Spinner::up() { setValue(value() + 1); }

void Spinner::down() { setValue(value() - 1); }

std::string Spinner::upName() const { return accessibleNameOf(buddy) + " up"; }

std::string Spinner::downName() const { return accessibleNameOf(buddy) + " down"; }

std::string captionOf(const Control& control) {
  switch (control.kind) {
    case Control::Kind::Button:
      return static_cast<const Button&>(control).caption;
    case Control::Kind::Label:
      return static_cast<const Label&>(control).caption;
    case Control::Kind::CheckBox:
      return static_cast<const CheckBox&>(control).caption;
    default:
      return {};
  }
}

namespace {
std::string blanksFolded(const std::string& text) {
  std::string folded;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    // Kept blanks are stored as spaces, so checking for a space catches mixed runs too: "a \t b"
    // becomes "a b".
    if (blank && (folded.empty() || folded.back() == ' ')) continue;
    folded.push_back(blank ? ' ' : c);
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}
}  // namespace

std::string accessibleNameOf(const Control& control) {
  if (!control.accessibleName.empty()) return control.accessibleName;
  // The label decides even when its caption is empty.
  if (control.labelledBy) return blanksFolded(control.labelledBy->caption);
  return blanksFolded(captionOf(control));
}

}  // namespace tavo
