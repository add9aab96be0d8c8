// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An Xvfb display of a test process's own, with a window manager where the tests need one, so
// that tests which type, click and move the focus can run beside each other. This process and
// what it starts are pointed at it for the display's lifetime.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "test_folder.h"
#include "wait.h"
// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include "window_manager_round_trip.h"

namespace tavo::test {

class PrivateDisplay {
 public:
  enum class Manager { Bare, Openbox };

  explicit PrivateDisplay(Manager manager) {
    if (const char* old = std::getenv("DISPLAY")) previous_ = old;
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    xvfb_ = spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset"},
                  ready[1]);
    ::close(ready[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (xvfb_ <= 0 || number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    if (manager == Manager::Openbox) {
      openbox_ = spawn({"openbox", "--sm-disable"}, -1);
      // The window manager claims the screen before it has finished starting, and drops what it
      // is asked meanwhile (a window mapped then is never shown): it is ready once it answers.
      managed_ = waitUntil([] { return windowManagerRuns(); }) &&
                 waitUntil([] { return windowManagerCaughtUp(std::chrono::milliseconds(100)); });
    } else {
      managed_ = true;
    }
  }
  ~PrivateDisplay() {
    for (const pid_t pid : {openbox_, xvfb_}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (previous_)
      setenv("DISPLAY", previous_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool started() const { return !name_.empty() && managed_; }
  const std::string& name() const { return name_; }

 private:
  // Starts `args` with its output in the folder's log; `keep` stays open in the child.
  pid_t spawn(std::initializer_list<const char*> args, int keep) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::string log = folder_.path() + "/" + *args.begin() + ".log";
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (keep >= 0) ::fcntl(keep, F_SETFD, 0);
    std::vector<char*> argv;
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }

  static bool windowManagerRuns() {
    FILE* out = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
    if (out == nullptr) return false;
    std::string text;
    char line[256];
    while (std::fgets(line, sizeof line, out)) text += line;
    pclose(out);
    return text.find("window id") != std::string::npos;
  }

  TestFolder folder_;
  std::string name_;
  pid_t xvfb_ = 0;
  pid_t openbox_ = 0;
  bool managed_ = false;
  std::optional<std::string> previous_;
};

}  // namespace tavo::test
