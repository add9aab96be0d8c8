// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A D-Bus session bus of a test's own: the program under test, the command line and the test's
// recording servers meet there and nowhere else. This process and what it starts are pointed at
// it for the bus's lifetime.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "test_folder.h"

namespace tavo::test {

class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = old;
    const std::string command =
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "--address=unix:path=" +
        folder_.path() + "/bus";
    if (FILE* out = popen(command.c_str(), "r")) {
      char line[512];
      if (std::fgets(line, sizeof line, out)) address_ = trimmed(line);
      if (std::fgets(line, sizeof line, out)) pid_ = std::atoi(line);
      pclose(out);
    }
    if (!address_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~PrivateSessionBus() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (previous_)
      setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool started() const { return !address_.empty() && pid_ > 0; }
  const std::string& address() const { return address_; }
  int pid() const { return pid_; }

 private:
  static std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }

  TestFolder folder_;
  std::string address_;
  int pid_ = 0;
  std::optional<std::string> previous_;
};

}  // namespace tavo::test
