// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace tavo {

// The process switched to de_DE.UTF-8, a comma-decimal locale, as Qt switches it to the desktop's.
// scripts/test makes the locale in its run's folder and names that in TAVO_TEST_LOCPATH.
class CommaDecimalLocale {
 public:
  CommaDecimalLocale() {
    if (const char* old = std::getenv("LOCPATH")) oldLocPath_ = old;
    if (const char* dir = std::getenv("TAVO_TEST_LOCPATH")) ::setenv("LOCPATH", dir, 1);
    if (const char* old = std::setlocale(LC_ALL, nullptr)) oldLocale_ = old;
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaDecimalLocale() {
    std::setlocale(LC_ALL, oldLocale_.c_str());
    if (oldLocPath_) {
      ::setenv("LOCPATH", oldLocPath_->c_str(), 1);
    } else {
      ::unsetenv("LOCPATH");
    }
  }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  // Whether the C library now writes a comma: only then does a test under it show anything.
  bool active() const { return active_ && *std::localeconv()->decimal_point == ','; }

 private:
  std::optional<std::string> oldLocPath_;
  std::string oldLocale_ = "C";
  bool active_ = false;
};

}  // namespace tavo
