// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "support/x11_recorder.h"

namespace tavo::test {

struct WaylandKey {
  std::string keysym;
  long time;      // milliseconds of the sender's monotonic clock, as the key event carries them
  long received;  // milliseconds of the monotonic clock when the recorder read the key
};

// One running wayland_key_recorder, started through a launcher as a real target program.
class WaylandRecorder {
 public:
  WaylandRecorder(Launcher& launcher, const std::string& folder, const std::string& name,
                  bool behindWrapper = false)
      : out_(folder + "/" + name + ".keys") {
    std::remove(out_.c_str());
    std::string command = std::string(TAVO_WAYLAND_KEY_RECORDER) + " " + out_;
    if (behindWrapper) {
      // Runs the program as its child and outlives it, as launcher scripts do.
      const std::string script = folder + "/" + name + "-wrapper.sh";
      std::ofstream(script) << "#!/bin/sh\n\"$@\"\nstatus=$?\nexit $status\n";
      ::chmod(script.c_str(), 0755);
      command = script + " " + command;
    }
    taskId = launcher.startProgram(command);
    waitForWindow();
  }
  // A recorder started elsewhere (through "call flyTV") writing to `out`.
  explicit WaylandRecorder(const std::string& out) : out_(out) { waitForWindow(); }
  ~WaylandRecorder() {
    if (pid > 0) ::kill(pid, SIGTERM);
    if (taskId > 0 && taskId != pid) ::kill(taskId, SIGTERM);
  }
  WaylandRecorder(const WaylandRecorder&) = delete;
  WaylandRecorder& operator=(const WaylandRecorder&) = delete;

  std::vector<WaylandKey> keys() const {
    std::vector<WaylandKey> result;
    std::ifstream in(out_);
    std::string word, line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      WaylandKey key;
      if (fields >> word >> key.keysym >> key.time >> key.received && word == "key")
        result.push_back(key);
    }
    return result;
  }
  std::vector<std::string> keysyms() const {
    std::vector<std::string> names;
    for (const WaylandKey& key : keys()) names.push_back(key.keysym);
    return names;
  }
  // Whether the recorder has been told it has the keyboard focus, and not told since it lost it.
  bool toldFocus() const {
    std::ifstream in(out_);
    std::string line, last;
    while (std::getline(in, line))
      if (line.rfind("focus ", 0) == 0) last = line;
    return last == "focus in";
  }

  // Returns once the recorder has written down every event the compositor had sent it before the
  // call: keys typed by a call that has returned among them, since that call waits for the
  // compositor to have handled them.
  bool caughtUp() const {
    const auto markers = [&] {
      std::ifstream in(out_);
      std::string line;
      int count = 0;
      while (std::getline(in, line)) count += line == "marker";
      return count;
    };
    const int before = markers();
    if (pid <= 0 || ::kill(pid, SIGUSR1) != 0) return false;
    return waitUntil([&] { return markers() > before; });
  }

  std::int32_t taskId = 0;
  int pid = 0;  // of the process that owns the window; 0 until it is shown

 private:
  void waitForWindow() {
    // The focus may come before the line that says the window is shown.
    waitUntil([&] {
      std::ifstream in(out_);
      std::string line, word;
      while (std::getline(in, line))
        if (std::istringstream(line) >> word >> pid && word == "window") return true;
      pid = 0;
      return false;
    });
  }
  std::string out_;
};

}  // namespace tavo::test
