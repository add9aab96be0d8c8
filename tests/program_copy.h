// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace tavo {

// Copies the built program to `to`, with the window's library from beside it, which the program
// looks for beside itself: the command line alone runs without it.
inline void copyProgram(const std::string& binary, const std::string& to) {
  namespace fs = std::filesystem;
  fs::copy_file(binary, to);
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(binary).parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("libtavo-program-") && name.ends_with(".so"))
      fs::copy_file(entry.path(), fs::path(to).parent_path() / name,
                    fs::copy_options::skip_existing);
  }
}

}  // namespace tavo
