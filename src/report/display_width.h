// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace tavo {

// The columns UTF-8 text takes on a terminal: two for East Asian wide and full-width characters
// and emoji, none for combining marks, joiners and variation selectors, one for the rest.
std::size_t displayWidth(std::string_view text);

}  // namespace tavo
