// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "window/controls.h"

namespace tavo {

// The cycles show their running phase by highlighting "dim [min]" or "no dim [min]".
class PhaseHighlight {
 public:
  PhaseHighlight(TextBox& Text1_4, TextBox& Text1_5) : dim_(Text1_4), noDim_(Text1_5) {}

  // Phase 0 highlights "dim [min]", any other "no dim [min]".
  void updatecolor(std::int16_t flg1) {
    constexpr std::uint32_t kHighlight = 0xFF8080;
    (flg1 == 0 ? dim_ : noDim_).backColor = kHighlight;
    (flg1 == 0 ? noDim_ : dim_).backColor = kWindowBackground;
  }
  void resetcolor() {
    noDim_.backColor = kWindowBackground;
    dim_.backColor = kWindowBackground;
  }

 private:
  TextBox& dim_;
  TextBox& noDim_;
};

}  // namespace tavo
