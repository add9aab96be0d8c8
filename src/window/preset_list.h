// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/controls.h"

namespace tavo {

// The preset list of "dim [min]" and "no dim [min]" pairs, filled by the cycles as they start.
class PresetList {
 public:
  PresetList(ComboBox& Combo1, TextBox& Text1_4, TextBox& Text1_5)
      : list_(Combo1), dim_(Text1_4), noDim_(Text1_5) {}

  // Remembers the current pair, the oldest going once the list is full.
  void add2combo();

 private:
  ComboBox& list_;
  TextBox& dim_;
  TextBox& noDim_;
};

}  // namespace tavo
