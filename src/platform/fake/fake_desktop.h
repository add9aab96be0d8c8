// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/fake/fake_mixer.h"
#include "platform/fake/fake_streams.h"
#include "platform/fake/virtual_runtime.h"

namespace tavo {

// Recording fakes of every desktop service, for behaviour tests in virtual time.

class FakeDialogs : public Dialogs {
 public:
  explicit FakeDialogs(VirtualRuntime& runtime) : runtime_(runtime) {}
  struct Shown {
    double time;
    MessageBoxRequest request;
  };
  std::vector<Shown> boxes;
  std::deque<BoxAnswer> answers;   // next answers; Ok or Yes when empty
  std::deque<std::string> inputs;  // next input-box texts; empty when none
  std::vector<std::string> prompts;
  std::vector<std::string> defaults;  // the default text of each input box
  // What the user does in the next modal form; the form is closed afterwards if the script did
  // not close it. Virtual time the script lets pass runs the main window's timers meanwhile.
  std::deque<std::function<void(ModalWindow&)>> formScripts;
  std::vector<std::string> formsShown;  // captions
  // Virtual seconds the user takes to answer each box; timers fire meanwhile.
  double secondsPerBox = 0;

  BoxAnswer messageBox(const MessageBoxRequest& request) override;
  std::string inputBox(const std::string& prompt, const std::string& defaultText) override;
  void showModal(ModalWindow& window) override;

 private:
  VirtualRuntime& runtime_;
};

class FakeLauncher : public Launcher {
 public:
  std::vector<std::string> started;
  std::int32_t nextTaskId = 4000;  // 0: every start fails
  std::int32_t startProgram(const std::string& commandLine) override;
};

class FakeWindows : public Windows {
 public:
  explicit FakeWindows(VirtualRuntime& runtime) : runtime_(runtime) {}
  struct Event {
    double time;
    std::string what;  // "activate 4000", "keys {F5}", "key 97", "keep focus from 4000"
  };
  std::vector<Event> events;
  std::string limits;  // what reachLimits answers; empty: keys reach every program
  // Where keys would go for a task, asked at each check; unset: always to the target.
  std::function<KeyTarget(std::int32_t taskId)> focusOf;
  void activate(std::int32_t taskId) override;
  // Answers `focusOf`; a target that is not focused yet is waited for the whole `waitMs` of
  // virtual time and asked once more.
  KeyTarget waitForFocus(std::int32_t taskId, int waitMs) override;
  void sendKeys(const std::string& keys) override;
  void keyPress(int virtualKey) override;
  std::string reachLimits() override { return limits; }
  // Records the start of the pause, then lets `waitMs` of virtual time pass.
  void keepFocusFrom(std::int32_t taskId, int waitMs) override;

 private:
  VirtualRuntime& runtime_;
};

// Records the times of its calls when given a clock.
class FakeShell : public WindowShell {
 public:
  explicit FakeShell(const VirtualRuntime* clock = nullptr) : clock_(clock) {}
  std::vector<double> flashes;
  std::vector<double> clears;
  bool urgent = false;           // the attention state the flips leave
  bool minimized = false;        // set by a test; a restore clears it
  std::vector<double> restores;  // times of the restores that found the window minimized
  void flashWindow() override;
  void clearFlash() override;
  void restoreWindow() override;

 private:
  double now() const { return clock_ ? clock_->now() : 0; }
  const VirtualRuntime* clock_;
};

class FakePlayer : public PlayerRemote {
 public:
  explicit FakePlayer(VirtualRuntime& runtime) : runtime_(runtime) {}
  struct Command {
    double time;
    std::int32_t handle;
    int id;
  };
  std::int32_t handle = 0;  // what findWindow answers
  std::vector<std::string> lookedUp;
  std::vector<Command> commands;
  std::int32_t expectedTaskId = 0;  // the last expectPlayer hint
  std::string expectedCommandLine;
  std::vector<std::int32_t> others;  // handles of players that run but are not the expected one
  std::int32_t findWindow(const std::string& windowClass) override;
  void sendCommand(std::int32_t h, int commandId) override {
    commands.push_back({runtime_.now(), h, commandId});
  }
  void expectPlayer(std::int32_t taskId, const std::string& commandLine,
                    bool startedOnly) override {
    expectedTaskId = taskId;
    expectedCommandLine = commandLine;
    startedOnly_ = startedOnly;
  }
  bool isExpectedPlayer(std::int32_t h) override {
    return h != 0 && std::find(others.begin(), others.end(), h) == others.end();
  }

 private:
  VirtualRuntime& runtime_;
  bool startedOnly_ = false;  // answers 0 for one of the others
};

// Records the plays, with their times when given a clock.
class FakeSound : public Sound {
 public:
  explicit FakeSound(const VirtualRuntime* clock = nullptr) : clock_(clock) {}
  struct Play {
    std::string path;
    bool looping;
    double time = 0;
  };
  std::vector<Play> plays;
  int stops = 0;
  void play(const std::string& path, bool looping) override {
    plays.push_back({path, looping, clock_ ? clock_->now() : 0});
  }
  void stop() override { ++stops; }
  // Whether the last play still sounds: a loop that no later play has replaced.
  bool looping() const { return !plays.empty() && plays.back().looping; }

 private:
  const VirtualRuntime* clock_;
};

class FakeSystem : public System {
 public:
  std::string folder;  // the program folder; a test's own temporary folder
  std::string folderProblem;
  std::string executable;  // the executable's folder; empty: the program folder
  std::vector<std::pair<std::string, std::string>> appended;
  std::vector<std::string> opened;
  std::map<std::string, std::optional<std::uint32_t>> serials;  // by root; missing: query fails
  std::vector<std::string> serialQueries;
  int endCalls = 0;
  // While set, every replace fails with this reason, as on a full disk.
  std::optional<std::string> replaceFails;
  ProcessStamp process{4242, 100, "boot-1", "machine-1", "2"};  // this process
  std::vector<ProcessStamp> running;                            // others that still run

  std::string programFolder() override { return folder; }
  std::string programFolderProblem() override { return folderProblem; }
  std::string executableFolder() override { return executable.empty() ? folder : executable; }
  // Appends to the real file, as the desktop does, and records the line.
  bool appendLine(const std::string& path, const std::string& text,
                  std::string* reason = nullptr) override;
  // The storage works on the real files, as the desktop's does.
  FileRead readFile(const std::string& path, std::size_t maxBytes) override;
  bool fileExists(const std::string& path) override;
  std::optional<std::string> whyNotReplaceable(const std::string& path) override;
  bool replaceFile(const std::string& path, const std::string& bytes,
                   std::string* reason = nullptr) override;
  void removeStaleTemporaries(const std::string& path) override;
  void removeFile(const std::string& path) override;
  void openDocument(const std::string& pathOrAddress) override { opened.push_back(pathOrAddress); }
  std::optional<std::uint32_t> volumeSerial(const std::string& root) override;
  void endProgram() override { ++endCalls; }
  ProcessStamp thisProcess() override { return process; }
  std::optional<bool> stillRuns(const ProcessStamp& other) override;
};

class FakeNotifier : public Notifier {
 public:
  explicit FakeNotifier(VirtualRuntime& runtime) : runtime_(runtime) {}
  struct Shown {
    double time;
    std::string summary;
    std::string body;
  };
  std::vector<Shown> shown;
  void notify(const std::string& summary, const std::string& body) override {
    shown.push_back({runtime_.now(), summary, body});
  }

 private:
  VirtualRuntime& runtime_;
};

// All fakes with one virtual clock, bundled as a Desktop.
struct FakeDesktop {
  explicit FakeDesktop(double startSecondsSinceMidnight = 12 * 3600.0)
      : runtime(startSecondsSinceMidnight) {}
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  VirtualRuntime runtime;
  FakeDialogs dialogs{runtime};
  FakeLauncher launcher;
  FakeWindows windows{runtime};
  FakeShell shell{&runtime};
  FakePlayer player{runtime};
  FakeSound sound{&runtime};
  FakeMixer mixer{runtime};
  FakeSystem system;
  FakeNotifier notifier{runtime};
  FakeStreams streams{runtime};
  Desktop desktop{runtime, dialogs, launcher, windows,  shell,  player,
                  sound,   mixer,   system,   notifier, streams};
};

}  // namespace tavo
