// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fault point of the program's test build: the process dies by SIGKILL just before or just
// after the write that its text names ("3 before", "3 after"; counted from 1), as a kill or a
// power cut at that instant would end it. No text: it never fires.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tavo::test {

class KillPoint {
 public:
  explicit KillPoint(const char* whereToDie) {
    if (whereToDie == nullptr) return;
    char* end = nullptr;
    killAt_ = static_cast<int>(std::strtol(whereToDie, &end, 10));
    after_ = end != nullptr && std::strstr(end, "after") != nullptr;
  }

  // Counts one more write and runs it, dying around it where the text says.
  template <class Write>
  auto write(Write&& doWrite) {
    const bool fatal = ++writes_ == killAt_;
    if (fatal && !after_) ::kill(::getpid(), SIGKILL);
    const auto result = doWrite();
    if (fatal && after_) ::kill(::getpid(), SIGKILL);
    return result;
  }

 private:
  int killAt_ = 0;
  bool after_ = false;
  int writes_ = 0;
};

}  // namespace tavo::test
