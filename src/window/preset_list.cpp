// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preset_list.h"

#include <algorithm>
#include <string>

namespace tavo {

void PresetList::add2combo() {
  constexpr std::size_t kMaxPresets = 10;
  const std::string pair = dim_.text + ":" + noDim_.text;
  if (std::find(list_.items.begin(), list_.items.end(), pair) != list_.items.end()) return;
  while (list_.items.size() >= kMaxPresets) list_.removeItem(0);
  list_.addItem(pair);
}

}  // namespace tavo
