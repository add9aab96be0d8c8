// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tavo {

// Appends `text` and CR LF to the file at `path`, creating it when missing, and closes it again.
// False when it could not be written, with the reason in `reason` when given.
bool appendLineToFile(const std::string& path, const std::string& text, std::string* reason);

}  // namespace tavo
