// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace tavo {

// Starts a command line without a shell: split into words as a shell would, run detached.
class ProcessLauncher : public Launcher {
 public:
  std::int32_t startProgram(const std::string& commandLine) override;

  // The words of a command line by the shell's quoting rules: blanks separate, '…' is literal,
  // "…" keeps blanks and lets a backslash escape " \ $ `, a backslash outside quotes escapes the
  // next character. Nothing is expanded. Nothing when a quote is left open.
  static std::optional<std::vector<std::string>> splitWords(const std::string& commandLine);
};

}  // namespace tavo
