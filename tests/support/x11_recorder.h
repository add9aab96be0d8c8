// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "wait.h"

namespace tavo::test {

struct RecordedKey {
  std::string keysym;
  unsigned long time;  // X server milliseconds
};

// One running key recorder (tests/support/x11_key_recorder.cpp), started through a launcher as
// a real target program, and what it has received.
class KeyRecorder {
 public:
  enum class Start { WithPid, WithoutPid, BehindWrapper };

  // `folder` holds the recorder's output and, for a wrapper, the wrapper script.
  // `options` go on the recorder's command line ("--take-focus-after 1000").
  KeyRecorder(Launcher& launcher, const std::string& folder, const std::string& name,
              Start how = Start::WithPid, const std::string& displayName = {},
              const std::string& options = {})
      : out_(folder + "/" + name + ".keys"), displayName_(displayName) {
    std::remove(out_.c_str());  // a file left by an earlier recorder would be read as this one's
    std::string command = std::string(TAVO_KEY_RECORDER) + " " + out_;
    if (how != Start::WithPid) command += " --no-pid";
    if (!displayName.empty()) command += " --display " + displayName;
    if (!options.empty()) command += " " + options;
    if (how == Start::BehindWrapper) {
      // Runs the program as its child and outlives it, as launcher scripts do.
      const std::string script = folder + "/" + name + "-wrapper.sh";
      std::ofstream(script) << "#!/bin/sh\n\"$@\"\nstatus=$?\nexit $status\n";
      ::chmod(script.c_str(), 0755);
      command = script + " " + command;
    }
    commandLine = command;
    taskId = launcher.startProgram(command);
    waitUntil([&] { return readWindow(); });
  }
  // A recorder started elsewhere (through "call flyTV") writing to `out`.
  explicit KeyRecorder(const std::string& out) : out_(out) {
    waitUntil([&] { return readWindow(); });
  }
  ~KeyRecorder() {
    if (pid > 0) ::kill(pid, SIGTERM);
    if (taskId > 0 && taskId != pid) ::kill(taskId, SIGTERM);
  }
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  std::vector<RecordedKey> keys() const {
    std::vector<RecordedKey> result;
    std::ifstream in(out_);
    std::string word, line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      RecordedKey key;
      if (fields >> word >> key.keysym >> key.time && word == "key") result.push_back(key);
    }
    return result;
  }
  struct FocusChange {
    bool in;
    long long ms;  // steady clock
  };
  std::vector<FocusChange> focusChanges() const {
    std::vector<FocusChange> result;
    std::ifstream in(out_);
    std::string word, direction, line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      FocusChange change{};
      if (fields >> word >> direction >> change.ms && word == "focus") {
        change.in = direction == "in";
        result.push_back(change);
      }
    }
    return result;
  }
  std::vector<std::string> keysyms() const {
    std::vector<std::string> names;
    for (const RecordedKey& k : keys()) names.push_back(k.keysym);
    return names;
  }
  // Returns once the recorder has written down every event the X server had sent it before the
  // call: keys typed through XTest by a call that has returned among them, since that call waits
  // for the server. A message sent now reaches it after them.
  bool caughtUp();

  std::string commandLine;
  std::int32_t taskId = 0;   // what the launcher returned
  unsigned long window = 0;  // 0 until the window is shown
  int pid = 0;               // of the process that owns the window

 private:
  bool readWindow() {
    std::ifstream in(out_);
    std::string word;
    return in >> word >> window >> pid && word == "window";
  }
  std::string out_;
  std::string displayName_;
  long markers_ = 0;
};

}  // namespace tavo::test
