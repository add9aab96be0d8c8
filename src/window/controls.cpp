/*
 * Keeps a combo box's entries and steps a spinner's number on plain state, without touching a
 * widget.
 */
#include "window/controls.h"

#include <algorithm>

#include "window/numbers.h"

namespace tavo {

void ComboBox::addItem(const std::string& item) {
  if (sorted) {
    // Goes in after its equals; the entries must already be in order.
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
  // Set before the handler runs, so the handler sees the new text.
  text = items[static_cast<std::size_t>(index)];
  if (onPick) onPick(index);
}

namespace {
int spinnerStart(const Spinner& s) {
  const double n = leadingNumber(s.buddy.text);
  // Clamped before stepping: down from 99 with maximum 30 gives 29.
  return static_cast<int>(
      std::clamp(n, static_cast<double>(s.minimum), static_cast<double>(s.maximum)));
}
}  // namespace

void Spinner::up() { buddy.text = std::to_string(std::min(spinnerStart(*this) + 1, maximum)); }

void Spinner::down() { buddy.text = std::to_string(std::max(spinnerStart(*this) - 1, minimum)); }

}  // namespace tavo
